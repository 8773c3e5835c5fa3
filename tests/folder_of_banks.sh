#!/usr/bin/env bash
# Runs the README's command for converting a folder of banks on three
# generated banks, and checks that each bank got a folder of 32 scores equal
# to a conversion of that bank on its own.
# Usage: folder_of_banks.sh README DX7SCO MAKE_BANK
set -euo pipefail
readme=$1 dx7sco=$2 make_bank=$3

command=$(sed -n '/<!-- folder-command -->/,/<!-- \/folder-command -->/p' "$readme" |
  sed -e '1d;$d' -e 's/^    //')
[ -n "$command" ] || { echo "no folder command in $readme" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/banks/sub dir"
ln -s "$dx7sco" "$work/bin/dx7sco"
"$make_bank" "$work/banks/demo.syx"
"$make_bank" --random 1 "$work/banks/sub dir/random one.syx"
"$make_bank" --random 2 "$work/banks/random2.SYX.syx"

(cd "$work" && PATH="$work/bin:$PATH" bash -c "$command")

for bank in "$work/banks/demo.syx" "$work/banks/sub dir/random one.syx" \
            "$work/banks/random2.SYX.syx"; do
  folder=${bank%.*}
  count=$(find "$folder" -name 'patch*.sco' | wc -l)
  [ "$count" -eq 32 ] || { echo "$folder holds $count scores" >&2; exit 1; }
  mkdir "$work/alone" && (cd "$work/alone" && "$dx7sco" "$bank")
  diff -r "$work/alone" "$folder" || { echo "$folder differs" >&2; exit 1; }
  rm -r "$work/alone"
done
echo "three banks, three folders of 32 scores"
