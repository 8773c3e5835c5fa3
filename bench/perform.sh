#!/usr/bin/env bash
# How close the bank orchestras play MIDI files to a reference DX7 engine:
# kinds of performance (chords, pitch bend, the wheels and pedals,
# portamento, mono, more than 16 notes, repeated keys) on voices of the demo
# bank and of random banks, through a piece that includes the bank's
# orchestra and through the reference; prints the median and 90th
# percentile of the band-level distances, by kind and in all (targets: at
# most 1.0 and 3.0 dB).
# Usage: bench/perform.sh [BUILD_DIR] [BANK...]
#   REFERENCE (default: ../shared/dx7-reference/perform beside the project),
#   SEEDS="1 2 3" (random banks made by make_bank), STRICT=1 (fail on a
#   missed target), VERBOSE=1, KEEP=DIR, JOBS=N
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
build=$(realpath "${1:-build/test}")
shift || true
reference=${REFERENCE:-$root/../shared/dx7-reference/perform}
for tool in "$build/dx7sco" "$build/make_bank" "$build/bench/perform" "$reference"; do
  [ -x "$tool" ] || { echo "missing $tool: build first (perform needs libfftw3-dev)" >&2; exit 1; }
done
command -v csound >/dev/null || { echo "csound is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
banks=("$@")
if [ ${#banks[@]} -eq 0 ]; then
  banks=("$root/examples/demo.syx")
  for seed in ${SEEDS:-1 2 3}; do
    "$build/make_bank" --random "$seed" "$work/random$seed.syx"
    banks+=("$work/random$seed.syx")
  done
fi
"$build/bench/perform" "$build" "$reference" "${banks[@]}"
