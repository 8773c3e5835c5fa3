#!/usr/bin/env bash
# What a note costs each voice engine against the reference DX7 engine: a
# chord of 16 notes of demo voices, held HELD seconds in a performance of
# TOTAL, played from a MIDI file through the bank orchestra of the demo bank
# (csound -F, at each ksmps of KSMPS), through the pure-Csound engine and
# through the native one (the plugin libdx7opcodes of the build), and by
# ../shared/dx7-reference/perform.
# Each cost is the CPU time (user + system) of the whole process, the best
# of ROUNDS runs, less the best of a run of the same length without notes
# (start-up, reading the orchestra, the instruments that always run), over
# 16: the CPU a note costs. Prints a line per voice, engine and ksmps and
# the ratio to the reference's, against the targets: the pure engine at
# most 12 times the reference at ksmps 64 (voices with one feedback
# operator or none), the native one 3 times at ksmps 64 and 16 and 10 at 1.
# Usage: bench/engine.sh [BUILD_DIR]
#   VOICES="12 17 1" (demo voices: the feedback loop of algorithm 4, a
#   string voice with feedback into one operator, the tine piano without
#   feedback), KSMPS="64 16 1", ENGINES="pure native", ROUNDS=3, HELD=4,
#   TOTAL=5, REFERENCE,
#   STRICT=1 (status 3 when a target is missed)
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
build=$(realpath "${1:-build/test}")
reference=${REFERENCE:-$root/../shared/dx7-reference/perform}
voices=${VOICES:-12 17 1}
ksmps_list=${KSMPS:-64 16 1}
engines=${ENGINES:-pure native}
plugin=$build/plugins/libdx7opcodes.so
rounds=${ROUNDS:-3}
held=${HELD:-4}
total=${TOTAL:-5}
for tool in "$build/dx7sco" "$build/bench/chord_midi" "$reference" "$plugin"; do
  [ -e "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done
command -v csound >/dev/null || { echo "csound is not installed" >&2; exit 1; }
notes=16

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/examples/demo.syx" demo.syx
"$build/dx7sco" --orc demo.syx
"$build/bench/chord_midi" "$held" chord.mid empty.mid

# The best CPU time (s) of ROUNDS runs of a command, its output discarded.
cpu() {
  python3 - "$rounds" "$@" <<'PY'
import resource, subprocess, sys
best = None
for _ in range(int(sys.argv[1])):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = spent if best is None else min(best, spent)
print("%.4f" % best)
PY
}
piece() {  # the piece for voice $1 at ksmps $2
  cat <<CSD
<CsoundSynthesizer>
<CsInstruments>
sr = 48000
ksmps = $2
nchnls = 1
0dbfs = 1
#include "demo.orc"
massign 0, "demo_$(printf %02d "$1")"
</CsInstruments>
<CsScore>
f0 $total
</CsScore>
</CsoundSynthesizer>
CSD
}
per_note() {  # CPU per note (ms) from the chord's and the empty run's (s)
  awk -v c="$1" -v e="$2" -v n="$notes" 'BEGIN { printf "%.2f", (c - e) / n * 1000 }'
}

missed=0
printf '%-6s %-7s %6s %12s %12s %8s %8s %10s\n' voice engine ksmps "ms a note" "reference" ratio \
  target "real time"
for voice in $voices; do
  theirs=$(per_note "$(cpu "$reference" demo.syx "$voice" chord.mid "$total" ref.f32 48000)" \
    "$(cpu "$reference" demo.syx "$voice" empty.mid "$total" ref.f32 48000)")
  for engine in $engines; do
    load=()
    [ "$engine" = native ] && load=("--opcode-lib=$plugin")
    for ksmps in $ksmps_list; do
      piece "$voice" "$ksmps" >piece.csd
      ours=$(per_note "$(cpu csound -d -m0 -f -h -o ours.raw "${load[@]}" -F chord.mid piece.csd)" \
        "$(cpu csound -d -m0 -f -h -o ours.raw "${load[@]}" -F empty.mid piece.csd)")
      target=
      case $engine.$ksmps in
        native.64 | native.16) target=3 ;;
        native.1) target=10 ;;
        # the three-operator loop of algorithms 4 and 6 (voice 12) has none
        pure.64) [ "$voice" = 12 ] || target=12 ;;
      esac
      ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.1f", a / b }')
      # notes of TOTAL seconds one core keeps up with
      sustained=$(awk -v a="$ours" -v t="$total" 'BEGIN { printf "%.0f", t * 1000 / a }')
      verdict=
      if [ -n "$target" ]; then
        verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t ? "met" : "missed") }')
        [ "$verdict" = met ] || missed=1
      fi
      printf '%-6s %-7s %6s %12s %12s %8s %8s %10s %s\n' "$voice" "$engine" "$ksmps" "$ours" \
        "$theirs" "$ratio" "${target:--}" "$sustained" "$verdict"
    done
  done
done
echo "(ms a note: CPU of a note of $total s, held $held s; real time: such notes one core keeps up with)"
[ "${STRICT:-0}" = 1 ] && [ "$missed" = 1 ] && exit 3
exit 0
