#!/usr/bin/env bash
# Times dx7sco --html against dx7sco --wav on the demo bank: the pages
# render every voice as --wav does, then compress each phrase into FLAC,
# draw its spectrogram and write the pages, so that the two differ by that
# work alone. Each round runs both into empty folders, taking turns to go
# first; the medians count. Target: --html at most 1.2 times --wav's wall
# time. Also prints the size of the bank's folder of pages and of the WAV
# files. (That each FLAC file holds its WAV file's samples is a test:
# tests/html_test.cpp.)
# Usage: bench/pages.sh [BUILD_DIR]
#   ROUNDS=7 rounds by default; JOBS=$(nproc) renders at once in both;
#   STRICT=1 makes the script fail when the target is missed.
set -euo pipefail
build=$(realpath "${1:-build/test}")
demo=$(realpath "$(dirname "$0")/../examples/demo.syx")
rounds=${ROUNDS:-7}
jobs=${JOBS:-$(nproc)}
dx7sco=$build/dx7sco
[ -x "$dx7sco" ] || { echo "missing $dx7sco: build first" >&2; exit 1; }
max_ratio=1.2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render WAY FOLDER: the demo bank's WAV files, or its pages, into FOLDER.
render() {
  rm -rf "$2"
  case $1 in
    wav) "$dx7sco" --wav -j "$jobs" -d "$2" "$demo" ;;
    html) "$dx7sco" --html -j "$jobs" -d "$2" "$demo" ;;
  esac
}

ms() { awk -v t="$1" 'BEGIN { printf "%.0f", t / 1e3 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

echo "== $rounds rounds, $jobs renders at once, the two taking turns to go first"
ways=(wav html)
declare -A times=([wav]="" [html]="") cpus=([wav]="" [html]="")
for r in $(seq 1 "$rounds"); do
  line="  round $r:"
  for i in 0 1; do
    way=${ways[$(((i + r) % 2))]}
    # Microseconds, from the shell's own clock; and the CPU seconds of the
    # run (user and system), which the machine's other work disturbs less.
    t0=${EPOCHREALTIME/./}
    { TIMEFORMAT='%3U %3S'; time render "$way" "$work/$way"; } 2>"$work/cpu"
    took=$((${EPOCHREALTIME/./} - t0))
    cpu=$(awk '{ printf "%.0f", ($1 + $2) * 1e6 }' "$work/cpu")
    times[$way]+="$took "
    cpus[$way]+="$cpu "
    line+=" $way $(ms "$took") ms ($(ms "$cpu") ms CPU)"
  done
  echo "$line"
done
# shellcheck disable=SC2086  # the times are a list of words
wav=$(median ${times[wav]}) html=$(median ${times[html]})
printf 'medians: --wav %s ms, --html %s ms\n' "$(ms "$wav")" "$(ms "$html")"
ratio=$(awk -v a="$html" -v b="$wav" 'BEGIN { printf "%.3f", a / b }')
verdict=$(awk -v v="$ratio" -v max="$max_ratio" 'BEGIN { print (v <= max ? "ok" : "OVER TARGET") }')
printf -- '--html / --wav: %s (target <= %s): %s\n' "$ratio" "$max_ratio" "$verdict"
# shellcheck disable=SC2086  # the times are a list of words
printf -- '--html / --wav in CPU time: %s\n' \
  "$(awk -v a="$(median ${cpus[html]})" -v b="$(median ${cpus[wav]})" 'BEGIN { printf "%.3f", a / b }')"
printf 'sizes: WAV files %s, the bank'"'"'s pages and FLAC files %s, of which the page %s\n' \
  "$(du -sh "$work/wav" | cut -f1)" "$(du -sh "$work/html/demo" | cut -f1)" \
  "$(du -h "$work/html/demo/index.html" | cut -f1)"

if [ "${STRICT:-0}" = 1 ] && [ "$verdict" != ok ]; then exit 1; fi
