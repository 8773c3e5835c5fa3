#!/usr/bin/env bash
# Converts 40 banks, as whole processes, with dx7sco and with io_floor (the
# same 32 files of the same sizes, one write each, nothing formatted),
# alternately ROUNDS times, and prints the median ratio of the two; then
# counts dx7sco's system calls for one bank with strace.
# Usage: bench/run.sh [BUILD_DIR]   (ROUNDS=15 by default)
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${ROUNDS:-15}
dx7sco=$build/dx7sco floor=$build/bench/io_floor make_bank=$build/make_bank
for tool in "$dx7sco" "$floor" "$make_bank"; do
  [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
banks=40
declare -a manifest
for i in $(seq 1 $banks); do
  "$make_bank" --random "$i" "$work/$i.syx"
  mkdir -p "$work/ref/$i" "$work/conv/$i" "$work/floor/$i"
  cd "$work/ref/$i" && "$dx7sco" "$work/$i.syx"
  manifest[$i]=$(for f in patch*.sco; do printf '%s:%s ' "$f" "$(stat -c %s "$f")"; done)
done

now() { date +%s%N; }
ratios=()
for r in $(seq 1 "$rounds"); do
  t0=$(now)
  for i in $(seq 1 $banks); do cd "$work/conv/$i" && "$dx7sco" "$work/$i.syx"; done
  t1=$(now)
  for i in $(seq 1 $banks); do
    # shellcheck disable=SC2086  # the manifest is a list of words
    cd "$work/floor/$i" && "$floor" "$work/$i.syx" ${manifest[$i]}
  done
  t2=$(now)
  ratios+=("$(awk -v c=$((t1 - t0)) -v f=$((t2 - t1)) 'BEGIN { printf "%.3f", c / f }')")
  printf 'round %2d: dx7sco %6.1f ms, floor %6.1f ms\n' "$r" \
    "$(awk -v t=$((t1 - t0)) 'BEGIN { print t / 1e6 }')" "$(awk -v t=$((t2 - t1)) 'BEGIN { print t / 1e6 }')"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "median ratio dx7sco / floor over $rounds rounds of $banks banks: $median"

if command -v strace >/dev/null; then
  mkdir "$work/trace" && cd "$work/trace"
  strace -qq -o "$work/trace.log" -e trace=openat,read,write,close "$dx7sco" "$work/1.syx"
  awk '
    function fd_of(line) { split(line, part, /[(,)]/); return part[2] }
    /^openat\(/ {
      if ($0 ~ /1\.syx/) { bank = $NF; bank_open = 1; opens["bank"]++ }
      else if ($0 ~ /patch.*O_CREAT/) { score[$NF] = 1; opens["score"]++ }
      next
    }
    /^read\(/ && bank_open && fd_of($0) == bank { reads++ }
    /^write\(/ && (fd_of($0) in score) { writes++ }
    /^close\(/ {
      fd = fd_of($0)
      if (fd in score) { closes["score"]++; delete score[fd] }
      else if (bank_open && fd == bank) { closes["bank"]++; bank_open = 0 }
    }
    END {
      printf "system calls for one bank: the bank %d open, %d read, %d close;", opens["bank"], reads, closes["bank"]
      printf " the scores %d open, %d write, %d close\n", opens["score"], writes, closes["score"]
    }' "$work/trace.log"
fi
