#!/usr/bin/env bash
# Runs the README's commands for converting folders of banks, as written
# there, on generated banks with blanks in their names, and checks that each
# bank got a folder of scores equal to a conversion of that bank on its own.
# Usage: folder_of_banks.sh README DX7SCO MAKE_BANK
set -euo pipefail
readme=$1 dx7sco=$2 make_bank=$3

# The command between <!-- NAME --> and <!-- /NAME --> in the README.
command_of() {
  local command
  command=$(sed -n "/<!-- $1 -->/,/<!-- \/$1 -->/p" "$readme" | sed -e '1d;$d' -e 's/^    //')
  [ -n "$command" ] || { echo "no $1 in $readme" >&2; exit 1; }
  printf '%s\n' "$command"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s "$dx7sco" "$work/bin/dx7sco"

# Runs the README's command NAME in a fresh folder holding banks/, and
# compares scores/STEM/ with converting each of the given banks alone.
check() {
  local name=$1 run="$work/$1"
  shift
  mkdir -p "$run/banks/sub dir"
  "$make_bank" "$run/banks/demo.syx"
  "$make_bank" --random 1 "$run/banks/random one.syx"
  "$make_bank" --random 2 "$run/banks/sub dir/random two.syx"
  "$make_bank" --voices --random 3 "$run/banks/sub dir/voices.syx"
  (cd "$run" && PATH="$work/bin:$PATH" bash -c "$(command_of "$name")")
  local bank folder
  for bank in "$@"; do
    folder=$(basename "${bank%.*}")
    mkdir "$run/alone" && (cd "$run/alone" && "$dx7sco" "$run/banks/$bank")
    diff -r "$run/alone" "$run/scores/$folder" || { echo "$name: $folder differs" >&2; exit 1; }
    rm -r "$run/alone"
  done
  local folders
  folders=$(find "$run/scores" -mindepth 1 -maxdepth 1 | wc -l)
  [ "$folders" -eq $# ] || { echo "$name: $folders folders, not $#" >&2; exit 1; }
}

check folder-command demo.syx "random one.syx"
check tree-command demo.syx "random one.syx" "sub dir/random two.syx" "sub dir/voices.syx"
check parallel-command demo.syx "random one.syx" "sub dir/random two.syx" "sub dir/voices.syx"
echo "the README's three commands convert every bank into a folder of its own"
