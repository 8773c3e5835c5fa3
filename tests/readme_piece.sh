#!/usr/bin/env bash
# Converts two banks with --orc as the README's section on pieces of one's
# own says, writes its piece as printed there and renders it: Csound must
# report no error or warning, and the piece must sound. Skipped (77) without
# csound, unless DX7SCO_REQUIRE_CSOUND=1 makes that a failure.
# Usage: readme_piece.sh README DX7SCO DEMO_BANK MAKE_BANK
set -euo pipefail
readme=$1 dx7sco=$2 demo=$3 make_bank=$4

if ! command -v csound >/dev/null; then
  [ "${DX7SCO_REQUIRE_CSOUND:-0}" = 1 ] && { echo "csound is not installed" >&2; exit 1; }
  echo "csound is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n '/<!-- piece -->/,/<!-- \/piece -->/p' "$readme" | sed -e '1d;$d' -e 's/^    //' \
  >"$work/piece.csd"
[ -s "$work/piece.csd" ] || { echo "no piece in $readme" >&2; exit 1; }
# The README's command names the demo bank and a bank of the reader's own.
convert=$(grep -o 'dx7sco --orc examples/demo.syx [a-z]*\.syx' "$readme" | head -1)
[ -n "$convert" ] || { echo "no --orc command in $readme" >&2; exit 1; }
mkdir -p "$work/examples" "$work/bin"
cp "$demo" "$work/examples/demo.syx"
"$make_bank" --random 1 "$work/${convert##* }"
ln -s "$dx7sco" "$work/bin/dx7sco"
(cd "$work" && PATH="$work/bin:$PATH" $convert && csound -d -W -o piece.wav piece.csd) \
  >"$work/log" 2>&1 || { tail -20 "$work/log"; exit 1; }
if grep -qi "warning\|error:" "$work/log" || grep -q 'out of range:.*[1-9]' "$work/log"; then
  grep -i "warning\|error:\|out of range" "$work/log" | head >&2
  exit 1
fi
grep -Eq 'overall amps:.* 0\.[0-9]*[1-9]' "$work/log" || { echo "the piece is silent" >&2; exit 1; }
echo "the README's piece renders"
