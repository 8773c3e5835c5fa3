#!/usr/bin/env bash
# What moving controllers cost a voice played from MIDI: one note of each
# voice held for 16 s through the bank orchestra of the demo bank, once alone
# and once with the pitch bend, the mod wheel and aftertouch moving all the
# time (wheel and aftertouch assigned to pitch and amplitude); prints the
# render's CPU time with the controllers over that without (target: at most
# 1.10). The best of ROUNDS runs counts for each.
# Usage: bench/playing_speed.sh [BUILD_DIR]
#   VOICES="1 12 4 22 20" (demo voices, as bench/orchestra_speed.sh), ROUNDS=3
set -euo pipefail
build=$(realpath "${1:-build/test}")
demo=$(realpath "$(dirname "$0")/../examples/demo.syx")
voices=${VOICES:-1 12 4 22 20}
rounds=${ROUNDS:-3}
[ -x "$build/dx7sco" ] || { echo "missing $build/dx7sco: build first" >&2; exit 1; }
command -v csound >/dev/null || { echo "csound is not installed" >&2; exit 1; }
one_core=()
command -v taskset >/dev/null && one_core=(taskset -c 0)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$demo" demo.syx
"$build/dx7sco" --orc demo.syx
# Two type-0 MIDI files at 960 ticks a second: the note alone, and the note
# with a controller message of each kind every 10 ms.
python3 - <<'PY'
import struct
def file(events):
    events.sort(key=lambda e: e[0])
    track, now = b"", 0
    for tick, message in events:
        delta, quantity = tick - now, []
        quantity.append(delta & 0x7F)
        while delta > 0x7F:
            delta >>= 7
            quantity.insert(0, 0x80 | (delta & 0x7F))
        track += bytes(quantity) + bytes(message)
        now = tick
    track += b"\x00\xff\x2f\x00"
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track
note = [(0, [0x90, 60, 100]), (15360, [0x80, 60, 0])]
moving = list(note)
for i in range(1600):
    value = i * 4 % 128
    moving += [(i * 10, [0xE0, 0, value]), (i * 10, [0xB0, 1, value]), (i * 10, [0xD0, value])]
open("still.mid", "wb").write(file(note))
open("moving.mid", "wb").write(file(moving))
PY
cpu() {  # best user+system seconds of rendering $1 with voice $2
  local best=
  for _ in $(seq "$rounds"); do
    cat >piece.csd <<CSD
<CsoundSynthesizer>
<CsInstruments>
sr = 48000
ksmps = 64
nchnls = 1
0dbfs = 1
#include "demo.orc"
giDx7WheelAssign = 3
giDx7PressureAssign = 3
massign 0, "demo_$(printf %02d "$2")"
</CsInstruments>
<CsScore>
f0 18
</CsScore>
</CsoundSynthesizer>
CSD
    local t
    /usr/bin/time -o cpu.txt -f '%U %S' "${one_core[@]}" csound -d -m0 -n -F "$1" piece.csd \
      >/dev/null 2>&1
    t=$(awk '{print $1 + $2}' cpu.txt)
    best=$(awk -v a="${best:-$t}" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$best"
}
worst=0
for voice in $voices; do
  still=$(cpu still.mid "$voice")
  moving=$(cpu moving.mid "$voice")
  ratio=$(awk -v a="$moving" -v b="$still" 'BEGIN { printf "%.3f", a / b }')
  echo "voice $voice: ${still} s still, ${moving} s with controllers moving: ratio $ratio"
  worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a ? b : a) }')
done
echo "largest ratio $worst (target <= 1.10)"
