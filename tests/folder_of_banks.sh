#!/usr/bin/env bash
# Runs the README's commands for converting folders of banks, as written
# there, on 65 generated banks (more than one xargs batch), with blanks in
# their names and two of the same name in different folders, and checks
# that each bank got the folder of its path, holding exactly the scores of
# a conversion of that bank on its own.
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

top_banks=("banks/demo.syx" "banks/random one.syx")
all_banks=("${top_banks[@]}" "banks/sub dir/random two.syx" "banks/sub dir/voices.syx"
  "banks/sub dir/demo.syx")
for n in $(seq 1 60); do all_banks+=("banks/many/bank $n.syx"); done

# Runs the README's command NAME in a fresh folder holding banks/, and
# compares scores/PATH/ with converting each of the given banks alone, PATH
# being the bank's path without its extension.
check() {
  local name=$1 run="$work/$1"
  shift
  mkdir -p "$run/banks/sub dir" "$run/banks/many"
  "$make_bank" "$run/banks/demo.syx"
  "$make_bank" --random 1 "$run/banks/random one.syx"
  "$make_bank" --random 2 "$run/banks/sub dir/random two.syx"
  "$make_bank" --voices --random 3 "$run/banks/sub dir/voices.syx"
  "$make_bank" --random 4 "$run/banks/sub dir/demo.syx"
  for n in $(seq 1 60); do "$make_bank" --random $((n + 10)) "$run/banks/many/bank $n.syx"; done
  (cd "$run" && PATH="$work/bin:$PATH" bash -c "$(command_of "$name")")
  local bank folder
  for bank in "$@"; do
    folder="$run/scores/${bank%.*}"
    mkdir "$run/alone" && (cd "$run/alone" && "$dx7sco" "$run/$bank")
    diff -r "$run/alone" "$folder" || { echo "$name: $folder differs" >&2; exit 1; }
    rm -r "$run/alone"
  done
  # No other folder holds scores.
  local folders
  folders=$(find "$run/scores" -name '*.sco' -printf '%h\n' | sort -u | wc -l)
  [ "$folders" -eq $# ] || { echo "$name: $folders folders of scores, not $#" >&2; exit 1; }
}

check folder-command "${top_banks[@]}"
check tree-command "${all_banks[@]}"
check parallel-command "${all_banks[@]}"
echo "the README's three commands convert every bank into the folder of its path"
