#!/usr/bin/env bash
# Measures dx7sco against bench/io_floor, a C program that does only the file
# work of a conversion (read the bank to its end; per score a temporary file,
# one write, close; then the renames) and formats nothing. For whole runs of
# one 4104-byte bank, start-up included, it prints:
#   1. user-space instructions (callgrind Ir) of each, and their ratio;
#   2. system calls of each (strace -f -c), and the difference;
#   3. the median ratio of wall times over alternating rounds of many banks.
# Usage: bench/run.sh [BUILD_DIR]
#   ROUNDS=21 rounds by default, BANKS=40 banks converted per round and tool;
#   STRICT=1 makes the script fail when a figure misses its target.
set -euo pipefail
build=$(realpath "${1:-build/test}")
rounds=${ROUNDS:-21}
banks=${BANKS:-40}
dx7sco=$build/dx7sco floor=$build/bench/io_floor make_bank=$build/make_bank
for tool in "$dx7sco" "$floor" "$make_bank"; do
  [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done
# Targets: instructions at most 2.0 times the floor's, at most 10 system
# calls more, wall time at most 1.10 times.
max_ir_ratio=2.0 max_extra_calls=10 max_wall_ratio=1.10

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The banks, and for each the names and sizes of the scores dx7sco makes of
# it, which the floor then creates; every folder starts with the scores of a
# first run in it, as when a bank is converted again.
declare -a manifest
for i in $(seq 1 "$banks"); do
  "$make_bank" --random "$i" "$work/$i.syx"
  mkdir -p "$work/dx7sco/$i" "$work/floor/$i"
  (cd "$work/dx7sco/$i" && "$dx7sco" "$work/$i.syx")
  manifest[i]=$(cd "$work/dx7sco/$i" && for f in patch*.sco; do printf '%s:%s ' "$f" "$(stat -c %s "$f")"; done)
  cp "$work/dx7sco/$i"/patch*.sco "$work/floor/$i"
done
[ "$(stat -c %s "$work/1.syx")" -eq 4104 ] || { echo "bank 1 is not 4104 bytes" >&2; exit 1; }

# run_tool TOOL FOLDER [WRAPPER...]: one conversion of bank 1 in FOLDER.
run_tool() {
  local tool=$1 folder=$2
  shift 2
  mkdir -p "$folder"
  if [ "$tool" = dx7sco ]; then
    (cd "$folder" && "$@" "$dx7sco" "$work/1.syx")
  else
    # shellcheck disable=SC2086  # the manifest is a list of words
    (cd "$folder" && "$@" "$floor" "$work/1.syx" ${manifest[1]})
  fi
}

verdict() { awk -v v="$1" -v max="$2" 'BEGIN { print (v <= max ? "ok" : "OVER TARGET") }'; }
missed=0
note() { [ "$1" = ok ] || missed=1; }

echo "== shared libraries loaded at start-up"
for tool in "$dx7sco" "$floor"; do
  printf '%s: %s\n' "${tool##*/}" "$(readelf -d "$tool" | awk '/NEEDED/ { gsub(/[][]/, "", $NF); printf "%s ", $NF }')"
done

echo "== user-space instructions for one bank (callgrind Ir, start-up included)"
declare -A ir
for tool in dx7sco floor; do
  out=$work/callgrind.$tool
  run_tool "$tool" "$work/cg-$tool" valgrind --tool=callgrind --callgrind-out-file="$out" -q
  ir[$tool]=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
done
ir_ratio=$(awk -v c="${ir[dx7sco]}" -v f="${ir[floor]}" 'BEGIN { printf "%.2f", c / f }')
v=$(verdict "$ir_ratio" "$max_ir_ratio")
note "$v"
printf 'dx7sco %d, floor %d, ratio %s (target <= %s): %s\n' \
  "${ir[dx7sco]}" "${ir[floor]}" "$ir_ratio" "$max_ir_ratio" "$v"

echo "== system calls for one bank (strace -f -c)"
declare -A calls
for tool in dx7sco floor; do
  run_tool "$tool" "$work/st-$tool" strace -f -c -o "$work/strace.$tool"
  calls[$tool]=$(awk '$NF == "total" { print $4 }' "$work/strace.$tool")
done
# Per call, side by side: the lines between the dashes of each summary.
per_call() { awk '/^---/ { n++; next } n == 1 { print $NF, $4 }' "$work/strace.$1" | sort; }
join -a 1 -a 2 -e 0 -o 0,1.2,2.2 <(per_call dx7sco) <(per_call floor) |
  awk '{ printf "  %-18s dx7sco %4d  floor %4d\n", $1, $2, $3 }'
extra=$((calls[dx7sco] - calls[floor]))
v=$(verdict "$extra" "$max_extra_calls")
note "$v"
printf 'dx7sco %d, floor %d, %+d (target <= %+d): %s\n' \
  "${calls[dx7sco]}" "${calls[floor]}" "$extra" "$max_extra_calls" "$v"

echo "== wall time: $rounds rounds of $banks banks each, the tools taking turns to go first"
convert_all() {
  local i
  for i in $(seq 1 "$banks"); do
    if [ "$1" = dx7sco ]; then
      cd "$work/dx7sco/$i" && "$dx7sco" "$work/$i.syx"
    else
      # shellcheck disable=SC2086  # the manifest is a list of words
      cd "$work/floor/$i" && "$floor" "$work/$i.syx" ${manifest[i]}
    fi
  done
}
ratios=()
for r in $(seq 1 "$rounds"); do
  declare -A took=()
  order=(dx7sco floor)
  ((r % 2)) || order=(floor dx7sco)
  for tool in "${order[@]}"; do
    # Microseconds, from the shell's own clock: no process is started to read it.
    t0=${EPOCHREALTIME/./}
    convert_all "$tool"
    took[$tool]=$((${EPOCHREALTIME/./} - t0))
  done
  ratios+=("$(awk -v c="${took[dx7sco]}" -v f="${took[floor]}" 'BEGIN { printf "%.3f", c / f }')")
  printf '  round %2d: dx7sco %7.1f ms, floor %7.1f ms\n' "$r" \
    "$(awk -v t="${took[dx7sco]}" 'BEGIN { print t / 1e3 }')" \
    "$(awk -v t="${took[floor]}" 'BEGIN { print t / 1e3 }')"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
v=$(verdict "$median" "$max_wall_ratio")
note "$v"
printf 'median ratio dx7sco / floor: %s (target <= %s): %s\n' "$median" "$max_wall_ratio" "$v"

if [ "${STRICT:-0}" = 1 ] && [ "$missed" = 1 ]; then exit 1; fi
