#!/usr/bin/env bash
# Times dx7sco --html against dx7sco --wav on the demo bank: the pages
# render every voice as --wav does, then compress each phrase into Ogg
# Vorbis, draw its spectrogram and write the pages, so that the two differ
# by that work alone. Each round runs both into empty folders, taking turns
# to go first; the medians count. Target: --html at most 1.2 times --wav's
# wall time. Also prints the size of the bank's folder of pages and of the
# WAV files. (That each sound file holds its WAV file's phrase is a test:
# tests/html_test.cpp.) Then one call on BANKS random banks: its wall time
# and MB a bank, and its peak memory (GNU time's maximum resident set).
# Target: at most 8 MB a bank. Then the same call again into the same
# folder, which renders nothing, and one with a voice of each bank renamed,
# whose pages are made again from sounds the folder holds.
# Usage: bench/pages.sh [BUILD_DIR]
#   ROUNDS=7 rounds by default; JOBS=$(nproc) renders at once in both;
#   BANKS=10 random banks (0 leaves that part out); STRICT=1 makes the
#   script fail when a target is missed.
set -euo pipefail
build=$(realpath "${1:-build/test}")
demo=$(realpath "$(dirname "$0")/../examples/demo.syx")
rounds=${ROUNDS:-7}
jobs=${JOBS:-$(nproc)}
dx7sco=$build/dx7sco make_bank=$build/make_bank
for tool in "$dx7sco" "$make_bank"; do
  [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done
max_ratio=1.2
max_mb_a_bank=8
banks=${BANKS:-10}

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
printf 'sizes: WAV files %s, the bank'"'"'s pages and Ogg Vorbis files %s, of which the page %s\n' \
  "$(du -sh "$work/wav" | cut -f1)" "$(du -sh "$work/html/demo" | cut -f1)" \
  "$(du -h "$work/html/demo/index.html" | cut -f1)"

failed=false
[ "$verdict" = ok ] || failed=true

if [ "$banks" -gt 0 ]; then
  echo "== $banks random banks in one call"
  mkdir "$work/banks"
  for i in $(seq 1 "$banks"); do "$make_bank" --random "$i" "$work/banks/r$i.syx"; done
  t0=${EPOCHREALTIME/./}
  /usr/bin/time -f '%M' -o "$work/peak" "$dx7sco" --html -j "$jobs" -d "$work/many" \
    "$work"/banks/*.syx
  took=$((${EPOCHREALTIME/./} - t0))
  bytes=$(du -sb "$work/many" | cut -f1)
  per_bank=$(awk -v b="$bytes" -v n="$banks" 'BEGIN { printf "%.2f", b / n / 1e6 }')
  largest=$(du -sb "$work"/many/r*/ | sort -n | tail -1 | cut -f1)
  printf '%s ms, %s ms a bank; %s MB a bank (the largest %s MB); peak memory %s MB\n' \
    "$(ms "$took")" "$(ms $((took / banks)))" "$per_bank" \
    "$(awk -v b="$largest" 'BEGIN { printf "%.2f", b / 1e6 }')" \
    "$(awk -v k="$(cat "$work/peak")" 'BEGIN { printf "%.0f", k / 1024 }')"
  # The same call again: every bank is as its pages were, so nothing is
  # rendered; then the banks with a voice renamed in each, for the cache:
  # their pages are made again, every sound copied from the folder.
  t0=${EPOCHREALTIME/./}
  /usr/bin/time -f '%M' -o "$work/peak2" "$dx7sco" --html -j "$jobs" -d "$work/many" \
    "$work"/banks/*.syx
  again=$((${EPOCHREALTIME/./} - t0))
  printf 'a second call on the same banks: %s ms (%s ms a bank), peak memory %s MB\n' \
    "$(ms "$again")" "$(ms $((again / banks)))" \
    "$(awk -v k="$(cat "$work/peak2")" 'BEGIN { printf "%.0f", k / 1024 }')"
  # byte() FILE AT: the byte at AT; put() FILE AT VALUE writes one.
  byte() { od -An -tu1 -j"$2" -N1 "$1" | tr -d ' '; }
  put() { printf "\\$(printf '%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
  for f in "$work"/banks/*.syx; do
    # Voice 1's first name byte (6 + 118) with its low bit flipped, and the
    # checksum (6 + 4096) to match: new bytes, the same sounds.
    old=$(byte "$f" 124) sum=$(byte "$f" 4102)
    put "$f" 124 $((old ^ 1))
    put "$f" 4102 $(((sum - (old ^ 1) + old) & 127))
  done
  t0=${EPOCHREALTIME/./}
  "$dx7sco" --html -j "$jobs" -d "$work/many" "$work"/banks/*.syx
  renamed=$((${EPOCHREALTIME/./} - t0))
  printf 'a call with a voice of each bank renamed (its pages made again, every sound\n'
  printf '  taken from the cache): %s ms (%s ms a bank)\n' "$(ms "$renamed")" "$(ms $((renamed / banks)))"
  size_verdict=$(awk -v b="$largest" -v max="$max_mb_a_bank" 'BEGIN { print (b / 1e6 <= max ? "ok" : "OVER TARGET") }')
  printf 'the largest bank against %s MB: %s\n' "$max_mb_a_bank" "$size_verdict"
  [ "$size_verdict" = ok ] || failed=true
fi

if [ "${STRICT:-0}" = 1 ] && $failed; then exit 1; fi
