#!/usr/bin/env bash
# Runs the README's commands from a bank to WAV files, as written there
# between <!-- MARKER --> and <!-- /MARKER -->, and checks that every voice
# of the demo bank became a WAV file holding the whole test phrase. Skipped
# (77) without csound, unless DX7SCO_REQUIRE_CSOUND=1 makes that a failure.
# Usage: listen_to_a_bank.sh README DX7SCO DEMO_BANK [MARKER]
#   MARKER is listen-command unless given.
set -euo pipefail
readme=$1 dx7sco=$2 demo=$3 marker=${4:-listen-command}

if ! command -v csound >/dev/null; then
  [ "${DX7SCO_REQUIRE_CSOUND:-0}" = 1 ] && { echo "csound is not installed" >&2; exit 1; }
  echo "csound is not installed: skipped"
  exit 77
fi
command=$(sed -n "/<!-- $marker -->/,/<!-- \/$marker -->/p" "$readme" |
  sed -e '1d;$d' -e 's/^    //')
[ -n "$command" ] || { echo "no $marker in $readme" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/examples"
ln -s "$dx7sco" "$work/bin/dx7sco"
cp "$demo" "$work/examples/demo.syx"
(cd "$work" && PATH="$work/bin:$PATH" bash -c "$command") >"$work/log" 2>&1 ||
  { tail -20 "$work/log"; exit 1; }

# 27 seconds of 16-bit mono at 48 kHz, at the least.
min_bytes=$((27 * 48000 * 2))
count=0
for wav in "$work"/voices/patch*.wav; do
  size=$(stat -c %s "$wav")
  [ "$size" -ge "$min_bytes" ] || { echo "$wav holds $size bytes" >&2; exit 1; }
  count=$((count + 1))
done
[ "$count" -eq 32 ] || { echo "$count WAV files, not 32" >&2; exit 1; }
if grep -qi "warning\|error:" "$work/log"; then
  grep -i "warning\|error:" "$work/log" | head >&2
  exit 1
fi
echo "32 voices rendered from the README's $marker"
