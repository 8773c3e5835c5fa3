#!/usr/bin/env bash
# How close the orchestras sound to a reference DX7 engine: every voice of
# the demo bank and of random banks, one note at three keys and two
# velocities, through our documents and scores and through the reference;
# prints the median and 90th percentile of the band-level distances for the
# whole voice and for the score path (targets: at most 1.0 and 3.0 dB).
# Usage: bench/fidelity.sh [BUILD_DIR] [BANK...]
#   REFERENCE (default: ../shared/dx7-reference/render beside the project),
#   SEEDS="1 2 3" (random banks made by make_bank), STRICT=1 (fail on a
#   missed target), VERBOSE=1, JOBS=N
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
build=$(realpath "${1:-build/test}")
shift || true
reference=${REFERENCE:-$root/../shared/dx7-reference/render}
for tool in "$build/dx7sco" "$build/make_bank" "$build/bench/fidelity" "$reference"; do
  [ -x "$tool" ] || { echo "missing $tool: build first (fidelity needs libfftw3-dev)" >&2; exit 1; }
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
"$build/bench/fidelity" "$build" "$reference" "${banks[@]}"
