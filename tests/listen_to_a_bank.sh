#!/usr/bin/env bash
# Runs the README's commands from a bank to WAV files, as written there
# between <!-- MARKER --> and <!-- /MARKER -->, and checks that every voice
# became a WAV file holding the whole test phrase, in the folder the
# command's -d names. The bank the commands name, examples/demo.syx, holds
# here four voices of the demo bank as single-voice dumps: the commands are
# the same for any number of voices, and the tests of --wav render all 32.
# Skipped (77) without csound, unless DX7SCO_REQUIRE_CSOUND=1 makes that a
# failure.
# Usage: listen_to_a_bank.sh README DX7SCO MAKE_BANK MARKER
set -euo pipefail
readme=$1 dx7sco=$2 make_bank=$3 marker=$4

if ! command -v csound >/dev/null; then
  [ "${DX7SCO_REQUIRE_CSOUND:-0}" = 1 ] && { echo "csound is not installed" >&2; exit 1; }
  echo "csound is not installed: skipped"
  exit 77
fi
command=$(sed -n "/<!-- $marker -->/,/<!-- \/$marker -->/p" "$readme" |
  sed -e '1d;$d' -e 's/^    //')
[ -n "$command" ] || { echo "no $marker in $readme" >&2; exit 1; }
folder=$(grep -o -m1 -- ' -d [^ ]*' <<<"$command" | cut -c5-)
[ -n "$folder" ] || { echo "the $marker names no folder with -d" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/examples"
ln -s "$dx7sco" "$work/bin/dx7sco"
# Voices 1 (algorithm 5), 12 (4, a feedback loop), 14 (22) and 32 (32), of
# 163 bytes each.
"$make_bank" --voices "$work/all.syx"
voices=(1 12 14 32)
for voice in "${voices[@]}"; do
  dd if="$work/all.syx" bs=163 skip=$((voice - 1)) count=1 status=none
done >"$work/examples/demo.syx"
(cd "$work" && PATH="$work/bin:$PATH" bash -c "$command") >"$work/log" 2>&1 ||
  { tail -20 "$work/log"; exit 1; }

# 27 seconds of 16-bit mono at 48 kHz, at the least.
min_bytes=$((27 * 48000 * 2))
count=0
for wav in "$work/$folder"/patch*.wav; do
  [ -f "$wav" ] || break
  size=$(stat -c %s "$wav")
  [ "$size" -ge "$min_bytes" ] || { echo "$wav holds $size bytes" >&2; exit 1; }
  count=$((count + 1))
done
[ "$count" -eq "${#voices[@]}" ] ||
  { echo "$count WAV files in $folder/, not ${#voices[@]}" >&2; exit 1; }
if grep -qi "warning\|error:" "$work/log" || grep -q '^[1-9][0-9]* errors in performance' "$work/log"; then
  grep -i "warning\|error" "$work/log" | head >&2
  exit 1
fi
echo "${#voices[@]} voices rendered into $folder/ from the README's $marker"
