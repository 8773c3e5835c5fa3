#!/usr/bin/env bash
# Renders converted scores of the demo bank, each its whole test phrase and
# final decay, through the orchestra of its algorithm on one core, and prints
# the render's CPU time as a fraction of the sound's length (target: at most
# 0.1). The best of ROUNDS runs counts for each voice.
# Usage: bench/orchestra_speed.sh [BUILD_DIR]
#   VOICES="1 12 4 22 20" (demo voices: a tine piano on algorithm 5 without
#   feedback, the feedback loops of algorithms 4 and 6, algorithm 31 with
#   feedback noise, six organ carriers on algorithm 32), ROUNDS=3
set -euo pipefail
build=$(realpath "${1:-build/test}")
demo=$(realpath "$(dirname "$0")/../examples/demo.syx")
voices=${VOICES:-1 12 4 22 20}
rounds=${ROUNDS:-3}
for tool in "$build/dx7sco" "$build/orchestras/alg01.orc"; do
  [ -e "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done
command -v csound >/dev/null || { echo "csound is not installed" >&2; exit 1; }
one_core=()
command -v taskset >/dev/null && one_core=(taskset -c 0)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/dx7sco" "$demo"

# Length in seconds of a 16-bit mono WAV file, from its data chunk.
seconds() {
  python3 -c '
import sys, wave
with wave.open(sys.argv[1]) as w: print(w.getnframes() / w.getframerate())' "$1"
}

worst=0
for v in $voices; do
  score=$(printf 'patch%02dALG' "$v")
  score=$(echo "$score"*.sco)
  [ -e "$score" ] || { echo "the demo bank has no voice $v" >&2; exit 1; }
  algorithm=${score#*ALG}
  orc="$build/orchestras/alg${algorithm%.sco}.orc"
  best=
  for _ in $(seq 1 "$rounds"); do
    /usr/bin/time -o cpu.txt -f '%U %S' "${one_core[@]}" \
      csound -d -W -o voice.wav "$orc" "$score" >/dev/null 2>csound.log
    grep -Eq '(^|[^0-9])0 errors in performance' csound.log || { cat csound.log >&2; exit 1; }
    cpu=$(awk '{ print $1 + $2 }' cpu.txt)
    best=$(awk -v a="$cpu" -v b="${best:-$cpu}" 'BEGIN { print (a < b ? a : b) }')
  done
  length=$(seconds voice.wav)
  ratio=$(awk -v c="$best" -v l="$length" 'BEGIN { printf "%.4f", c / l }')
  worst=$(awk -v a="$ratio" -v b="$worst" 'BEGIN { print (a > b ? a : b) }')
  fb=$(awk '/^ 3 8 4 6 10 9 11/ { print $8 }' "$score")
  printf '%s (feedback %s): %.2f s CPU for %.2f s of sound: %s of real time\n' \
    "$score" "$fb" "$best" "$length" "$ratio"
done
echo "slowest voice: $worst of real time on one core (target at most 0.1)"
