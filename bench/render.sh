#!/usr/bin/env bash
# Renders the demo bank's 32 voices into WAV files three ways and compares
# their wall times:
#   1. dx7sco --wav: one process, Csound's library on every core;
#   2. dx7sco --csd, then xargs -P "$(nproc)" csound, one process per voice;
#   3. dx7sco --csd, then csound on one document after another.
# The two csound forms are given --format=24bit, the format of --wav, so that
# all three write the same files; the script checks that they do, byte for
# byte. Each round renders every way into empty folders, the ways taking
# turns to go first; the medians count. Target: --wav at most 0.9 times the
# xargs form's wall time.
# Usage: bench/render.sh [BUILD_DIR]
#   ROUNDS=5 rounds by default; JOBS=$(nproc) renders at once in the first
#   two ways; STRICT=1 makes the script fail when the target is missed or
#   the WAV files differ.
set -euo pipefail
build=$(realpath "${1:-build/test}")
demo=$(realpath "$(dirname "$0")/../examples/demo.syx")
rounds=${ROUNDS:-5}
jobs=${JOBS:-$(nproc)}
dx7sco=$build/dx7sco
[ -x "$dx7sco" ] || { echo "missing $dx7sco: build first" >&2; exit 1; }
command -v csound >/dev/null || { echo "csound is not installed" >&2; exit 1; }
max_ratio=0.9

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render WAY FOLDER: one whole render of the demo bank into the empty FOLDER.
render() {
  local way=$1 folder=$2
  rm -rf "$folder"
  case $way in
    wav) "$dx7sco" --wav -j "$jobs" -d "$folder" "$demo" ;;
    xargs)
      "$dx7sco" --csd -d "$folder" "$demo"
      (cd "$folder" && printf '%s\0' *.csd |
        xargs -0 -n 1 -P "$jobs" csound --format=24bit >/dev/null 2>&1)
      ;;
    serial)
      "$dx7sco" --csd -d "$folder" "$demo"
      (cd "$folder" && for voice in *.csd; do csound --format=24bit "$voice"; done) >/dev/null 2>&1
      ;;
  esac
}

ms() { awk -v t="$1" 'BEGIN { printf "%.0f", t / 1e3 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

echo "== $rounds rounds, $jobs renders at once, the ways taking turns to go first"
ways=(wav xargs serial)
declare -A times=([wav]="" [xargs]="" [serial]="")
for r in $(seq 1 "$rounds"); do
  line="  round $r:"
  for i in 0 1 2; do
    way=${ways[$(((i + r) % 3))]}
    # Microseconds, from the shell's own clock.
    t0=${EPOCHREALTIME/./}
    render "$way" "$work/$way"
    took=$((${EPOCHREALTIME/./} - t0))
    times[$way]+="$took "
    line+=" $way $(ms "$took") ms"
  done
  echo "$line"
done
# shellcheck disable=SC2086  # the times are a list of words
wav=$(median ${times[wav]}) xargs_time=$(median ${times[xargs]}) serial=$(median ${times[serial]})
printf 'medians: --wav %s ms, xargs -P %s ms, one after another %s ms\n' \
  "$(ms "$wav")" "$(ms "$xargs_time")" "$(ms "$serial")"
ratio=$(awk -v a="$wav" -v b="$xargs_time" 'BEGIN { printf "%.3f", a / b }')
verdict=$(awk -v v="$ratio" -v max="$max_ratio" 'BEGIN { print (v <= max ? "ok" : "OVER TARGET") }')
printf -- '--wav / xargs -P: %s (target <= %s): %s\n' "$ratio" "$max_ratio" "$verdict"
printf 'one after another / --wav: %s\n' "$(awk -v a="$serial" -v b="$wav" 'BEGIN { printf "%.2f", a / b }')"

equal=0 count=0
for file in "$work"/wav/*.wav; do
  name=${file##*/}
  count=$((count + 1))
  cmp -s "$file" "$work/xargs/$name" && cmp -s "$file" "$work/serial/$name" && equal=$((equal + 1))
done
same=yes
[ "$equal" -eq "$count" ] && [ "$count" -eq 32 ] || same=no
echo "WAV files equal in all three ways: $same ($equal of $count)"

if [ "${STRICT:-0}" = 1 ] && { [ "$verdict" != ok ] || [ "$same" != yes ]; }; then exit 1; fi
