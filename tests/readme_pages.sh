#!/usr/bin/env bash
# Runs the README's command for pages, as written there between
# <!-- html-command --> and its end: it must write the index, the manifest
# and the demo bank's page with an Ogg Vorbis file per voice. (The README's count
# of the voices heard before would render the bank twice: the browser test
# counts them as it does, over a smaller run.) Skipped (77)
# without csound, unless DX7SCO_REQUIRE_CSOUND=1 makes that a failure.
# Usage: readme_pages.sh README DX7SCO DEMO_BANK
set -euo pipefail
readme=$1 dx7sco=$2 demo=$3

if ! command -v csound >/dev/null; then
  [ "${DX7SCO_REQUIRE_CSOUND:-0}" = 1 ] && { echo "csound is not installed" >&2; exit 1; }
  echo "csound is not installed: skipped"
  exit 77
fi
# command MARKER: the README's lines between the marker and its end.
command() {
  sed -n "/<!-- $1 -->/,/<!-- \/$1 -->/p" "$readme" | sed -e '1d;$d' -e 's/^    //'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/examples"
ln -s "$dx7sco" "$work/bin/dx7sco"
cp "$demo" "$work/examples/demo.syx"
marker=html-command
[ -n "$(command "$marker")" ] || { echo "no $marker in $readme" >&2; exit 1; }
(cd "$work" && PATH="$work/bin:$PATH" bash -c "$(command "$marker")") >"$work/log" 2>&1 ||
  { tail -20 "$work/log"; exit 1; }
for file in index.html voices.csv examples/demo/index.html; do
  [ -s "$work/pages/$file" ] || { echo "no pages/$file" >&2; exit 1; }
done
count=$(find "$work/pages/examples/demo" -name 'patch*.ogg' | wc -l)
[ "$count" -eq 32 ] || { echo "$count Ogg Vorbis files, not 32" >&2; exit 1; }
echo "the README's command for pages wrote them"
