#!/usr/bin/env bash
# Measures the conversion of a collection of random banks three ways, in
# rounds in which each takes its turn to go first:
#   one call        dx7sco -d OUT BANK...   (every bank into OUT/<name>/)
#   many processes  dx7sco -d OUT/<name> BANK, one process per bank
#   floor           bench/io_floor -m MANIFEST: in one process, only the
#                   file work of the one call, for the same names and sizes
# It prints the median cost per bank of each, the median ratios one call /
# floor and many processes / one call, and the system calls per bank of the
# one call and of the floor (strace -f -c).
# Usage: bench/collection.sh [BUILD_DIR]   (default build/test)
#   ROUNDS=5 rounds and BANKS=1000 banks by default; STRICT=1 makes the
#   script fail when the one call costs more than 1.2 times the floor.
set -euo pipefail
build=$(realpath "${1:-build/test}")
rounds=${ROUNDS:-5}
count=${BANKS:-1000}
dx7sco=$build/dx7sco floor=$build/bench/io_floor make_bank=$build/make_bank
for tool in "$dx7sco" "$floor" "$make_bank"; do
  [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done
max_ratio=1.2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Relative paths, as a user types them: dx7sco makes every folder of the
# path given to -d, parents included, for every bank.
cd "$work"
mkdir banks
for i in $(seq 1 "$count"); do
  "$make_bank" --random "$i" "banks/$(printf 'bank%04d' "$i").syx"
done
banks=(banks/*.syx)

# The names and sizes of the scores of a reference run, one manifest line
# per bank, in the order of the banks and of the scores.
"$dx7sco" -d reference "${banks[@]}"
find reference -name '*.sco' -printf '%h\t%f:%s\n' | LC_ALL=C sort |
  awk -F '\t' -v banks=banks -v out=floor '
    { bank = $1; sub(/.*\//, "", bank) }
    bank != last { if (NR > 1) printf "\n"; printf "%s/%s.syx\t%s/%s", banks, bank, out, bank; last = bank }
    { printf "\t%s", $2 }
    END { printf "\n" }' >manifest
[ "$(wc -l <manifest)" -eq "$count" ] || { echo "manifest is not one line per bank" >&2; exit 1; }

one_call() { "$dx7sco" -d one "${banks[@]}"; }
many_processes() {
  local bank name
  for bank in "${banks[@]}"; do
    name=${bank##*/}
    "$dx7sco" -d "many/${name%.*}" "$bank"
  done
}
floor() { "$floor" -m manifest; }
ways=(one_call many_processes floor)

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
declare -A times=()
one_floor=() many_one=()
echo "== wall time: $rounds rounds of $count banks, in ms"
for r in $(seq 0 $((rounds - 1))); do
  declare -A took=()
  for k in 0 1 2; do
    way=${ways[(r + k) % 3]}
    # Every run writes into empty folders, as the first conversion of a
    # collection does (replacing scores costs a disk write per score on
    # ext4). The runs before are removed and flushed first, untimed.
    rm -rf one many floor
    mkdir floor
    sync
    # Microseconds, from the shell's own clock: no process is started to read it.
    t0=${EPOCHREALTIME/./}
    "$way"
    took[$way]=$((${EPOCHREALTIME/./} - t0))
    times[$way]+="${took[$way]} "
  done
  one_floor+=("$(awk -v a="${took[one_call]}" -v b="${took[floor]}" 'BEGIN { print a / b }')")
  many_one+=("$(awk -v a="${took[many_processes]}" -v b="${took[one_call]}" 'BEGIN { print a / b }')")
  printf '  round %d: one call %8.1f, many processes %8.1f, floor %8.1f\n' "$((r + 1))" \
    "$(awk -v t="${took[one_call]}" 'BEGIN { print t / 1e3 }')" \
    "$(awk -v t="${took[many_processes]}" 'BEGIN { print t / 1e3 }')" \
    "$(awk -v t="${took[floor]}" 'BEGIN { print t / 1e3 }')"
done

echo "== per bank, median over the rounds"
for way in "${ways[@]}"; do
  # shellcheck disable=SC2086  # the times are a list of words
  printf '  %-15s %7.1f us\n' "${way/_/ }" \
    "$(printf '%s\n' ${times[$way]} | median | awk -v n="$count" '{ print $1 / n }')"
done
ratio=$(printf '%s\n' "${one_floor[@]}" | median)
verdict=$(awk -v v="$ratio" -v max="$max_ratio" 'BEGIN { print (v <= max ? "ok" : "OVER TARGET") }')
printf 'one call / floor: %.3f (target <= %s): %s\n' "$ratio" "$max_ratio" "$verdict"
printf 'many processes / one call: %.2f\n' "$(printf '%s\n' "${many_one[@]}" | median)"

echo "== system calls per bank (strace -f -c)"
rm -rf one floor
mkdir floor
strace -f -c -o strace.one "$dx7sco" -d one "${banks[@]}"
strace -f -c -o strace.floor "$floor" -m manifest
per_call() { awk -v n="$count" '/^---/ { s++; next } s == 1 { print $NF, $4 / n }' "strace.$1" | sort; }
join -a 1 -a 2 -e 0 -o 0,1.2,2.2 <(per_call one) <(per_call floor) |
  awk '{ printf "  %-18s one call %7.3f  floor %7.3f\n", $1, $2, $3 }'
total() { awk -v n="$count" '$NF == "total" { printf "%.2f", $4 / n }' "strace.$1"; }
printf 'one call %s, floor %s\n' "$(total one)" "$(total floor)"

if [ "${STRICT:-0}" = 1 ] && [ "$verdict" != ok ]; then exit 1; fi
