; controls.udo: The controls from a score (Dx7Control), and those of a note's MIDI
; channel: the pitch bend, the controllers' modulation and the EG bias.
;
;   islot Dx7SlotOf inumber
;   Dx7SetControl islot, icontrol, ifirst, kvalue
;   ihold Dx7PedalHold islot
;   i "Dx7Control" START LENGTH INSTRUMENT CONTROL FROM [TO]   (instr Dx7Control)
;   kpitch, kamp, kbias Dx7Assigned kvalue, irange, iassign, kpitch, kamp, kbias
;   koctaves, kpitch, kamp, kfloor Dx7ControlEffects kbend, kwheel, kfoot, kbreath,
;       kpressure, isteps
;   koctaves, kpitch, kamp, kfloor Dx7Controls [islot]
;   koctaves, kpitch, kamp, kfloor Dx7ControlsNative islot, kControls[], kHeard[], ibendrange,
;       ibendstep, iwheelrange, iwheelassign, ifootrange, ifootassign, ibreathrange,
;       ibreathassign, ipressurerange, ipressureassign

gkDx7PressureHeard[] init 16  ; a channel each: 1 once it sent aftertouch

; Controls from a score, each instrument's own: its pitch bend -1..1 (the
; bend range down and up) and wheel, breath, foot, aftertouch and sustain
; 0..127, which its notes from a score follow as notes from MIDI follow
; their channel's, then its route: pan 0..1 (0 left, 0.5 the middle at the
; full level on both sides, 1 right), send 0..1 and volume 0..1 (a gain).
; Dx7Control sets and ramps them. An instrument with a name and a number
; is one to them.
giDx7ScoreBendAt = 0
giDx7ScoreWheelAt = 1
giDx7ScoreBreathAt = 2
giDx7ScoreFootAt = 3
giDx7ScorePressureAt = 4
giDx7ScoreSustainAt = 5
giDx7ScorePanAt = 6
giDx7ScoreSendAt = 7
giDx7ScoreVolumeAt = 8
giDx7ScoreControlCount = 9
gkDx7ScoreControls[] init giDx7ScoreControlCount
; Where the controls of the instrument in a slot begin in gkDx7ScoreControls.
#define Dx7ControlsOf(slot) #($slot * giDx7ScoreControlCount)#
gkDx7ScoreControls[giDx7ScorePanAt] init 0.5  ; every pan starts in the middle,
gkDx7ScoreControls[giDx7ScoreVolumeAt] init 1  ; every volume at 1

; The playing state's slot of instrument inumber (a number), plus 1; 0:
; no instrument of an orchestra has that number.
opcode Dx7SlotOf, i, i
  inumber xin
  xout inumber > 0 ? chnget:i(sprintf("Dx7Slot.%d", inumber)) : 0
endop

; Control icontrol (giDx7ScoreBendAt .. giDx7ScoreSendAt) of the
; instrument in slot islot set to ivalue at init, then to kvalue.
opcode Dx7SetControl, 0, iiik
  islot, icontrol, ifirst, kvalue xin
  iat = $Dx7ControlsOf(islot) + icontrol
  ilo = icontrol == giDx7ScoreBendAt ? -1 : 0
  ihi = icontrol == giDx7ScoreBendAt ? 1 : (icontrol < giDx7ScorePanAt ? 127 : 1)
  ivalue = limit(ifirst, ilo, ihi)
  gkDx7ScoreControls[iat] init ivalue
  gkDx7ScoreControls[iat] = limit(kvalue, ilo, ihi)
endop

giDx7SwitchOn = 64          ; a pedal or switch 0..127 is down from this on
giDx7PedalHold = 10         ; s: how long the sustain from the score can hold a
                            ; note past its length (Csound fixes a note's end
                            ; when it begins)

; How much longer a note from a score of the instrument in slot islot may
; last (s): the sustain from the score is down now (as the note begins, or
; as it goes down before the note's key is up).
opcode Dx7PedalHold, i, i
  islot xin
  iat = $Dx7ControlsOf(islot) + giDx7ScoreSustainAt
  xout i(gkDx7ScoreControls, iat) >= giDx7SwitchOn ? giDx7PedalHold : 0
endop

; Sets a control of an instrument's notes from a score, or ramps it over
; the event's length, from then on:
;   i "Dx7Control" START LENGTH INSTRUMENT CONTROL FROM [TO]
; INSTRUMENT a number or a name in quotes, CONTROL one of "bend" (-1..1),
; "wheel", "breath", "foot", "aftertouch", "sustain" (0..127: from 64 it
; holds the notes' release, as the pedal does), "pan" (0 left, 0.5 the
; middle at the full level on both sides, 1 right), "send" (0..1) or
; "volume" (0..1, a gain), FROM the value at START and TO the one at its
; end (FROM when there is none).
instr Dx7Control
  gkDx7InOrder = 0       ; (one after another at any -j)
  if p4 == p4 then       ; (a name in quotes is not a number)
    iinst = p4
  else
    Sinst = p4
    iinst = nstrnum(Sinst)
  endif
  Scontrol = p5
  SNames[] fillarray "bend", "wheel", "breath", "foot", "aftertouch", "sustain", "pan", "send", \
      "volume"
  icontrol = -1
  iname = 0
  while iname < lenarray(SNames) do
    icontrol = strcmp(Scontrol, SNames[iname]) == 0 ? iname : icontrol
    iname += 1
  od
  islot = Dx7SlotOf(iinst) - 1
  if icontrol < 0 || islot < 0 then
    printf_i "WARNING: Dx7Control: no control \"%s\" of instrument %g\n", 1, Scontrol, iinst
    turnoff
    igoto done
  endif
  ito = pcount() > 6 ? p(7) : p6  ; (p(7): TO may be left out)
  idur = max(p3, ksmps / sr)
  kvalue linseg p6, idur, ito, 1, ito
  ; (the last period of the event reaches the end's value)
  xtratim ksmps / sr
  kvalue = release() == 1 ? ito : kvalue
  Dx7SetControl islot, icontrol, p6, kvalue
done:
endin

; What one controller (0..127) adds to each of its assigns: pitch and
; amplitude modulation depth (0..125; the larger of two counts) and the EG
; bias (0..125, the larger counts; -1 while none is assigned).
opcode Dx7Assigned, kkk, kiikkk
  kvalue, irange, iassign, kpitch, kamp, kbias xin
  kdepth = int(kvalue * irange / 100)
  kpitch = (iassign & 1) == 0 ? kpitch : max(kpitch, kdepth)
  kamp = (iassign & 2) == 0 ? kamp : max(kamp, kdepth)
  kbias = (iassign & 4) == 0 ? kbias : max(kbias, kdepth)
  xout kpitch, kamp, kbias
endop

; The controls that the pitch bend kbend (-1..1) and the controllers
; kwheel, kfoot, kbreath and kpressure (0..127) set, as Dx7Controls
; returns them, the bend's steps across its throw isteps (0: continuous).
opcode Dx7ControlEffects, kkkk, kkkkki
  kbend, kwheel, kfoot, kbreath, kpressure, isteps xin
  if isteps == 0 then
    koctaves = kbend * giDx7BendRange / 12
  else
    koctaves = int(kbend * giDx7BendSteps * isteps / giDx7BendTop) / isteps
  endif
  kpitch, kamp, kbias Dx7Assigned kwheel, giDx7WheelRange, giDx7WheelAssign, 0, 0, -1
  kpitch, kamp, kbias Dx7Assigned kfoot, giDx7FootRange, giDx7FootAssign, kpitch, kamp, kbias
  kpitch, kamp, kbias Dx7Assigned kbreath, giDx7BreathRange, giDx7BreathAssign, kpitch, kamp, \
      kbias
  kpitch, kamp, kbias Dx7Assigned kpressure, giDx7PressureRange, giDx7PressureAssign, kpitch, \
      kamp, kbias
  xout koctaves, kpitch, kamp, kbias < 0 ? 0 : 1 - (kbias + 1) / giDx7BiasSteps
endop

; The controls of a note's MIDI channel: the pitch bend (octaves, for every
; operator), the pitch and amplitude modulation depths the controllers add
; (0..125) and the least amplitude modulation the EG bias leaves (0..1).
; Notes from a score (no channel) of the instrument in slot islot follow
; its controls from the score (Dx7Control); with no islot they get none.
opcode Dx7Controls, kkkk, j
  islot xin
  kgoto set              ; (init-time calls: see constants.udo)
  Dx7LimitSettings
set:
  ichannel midichn
  isteps = giDx7BendStep == 0 ? 0 : int(12 / giDx7BendStep)  ; steps across the bend's throw
  if ichannel > 0 then
    kbend pchbend 0, 1     ; -1..giDx7BendTop / giDx7BendSteps
    ; (Csound scales controller values by 1/127 and back: whole numbers again)
    kwheel = round(midictrl:k(1))
    kfoot = round(midictrl:k(4))
    kbreath = round(midictrl:k(2))
    kpressure = round(aftouch:k(0, 127))
    ; Csound starts every channel's aftertouch at 127, a DX7 at 0: 127 counts
    ; once the channel has sent another value
    kheard = gkDx7PressureHeard[ichannel - 1]
    if kheard == 0 && kpressure != 127 then
      kheard = 1
      gkDx7PressureHeard[ichannel - 1] = kheard
    endif
    kpressure = kheard == 1 ? kpressure : 0
  else
    iat = $Dx7ControlsOf(max(0, islot))
    kbend = gkDx7ScoreControls[iat + giDx7ScoreBendAt]
    kwheel = gkDx7ScoreControls[iat + giDx7ScoreWheelAt]
    kfoot = gkDx7ScoreControls[iat + giDx7ScoreFootAt]
    kbreath = gkDx7ScoreControls[iat + giDx7ScoreBreathAt]
    kpressure = gkDx7ScoreControls[iat + giDx7ScorePressureAt]
  endif
  ; the rest follows from these five, and is worked out again only when
  ; one of them moves
  kbendwas init 2        ; their values the last time (2: none yet)
  kwheelwas init 0
  kfootwas init 0
  kbreathwas init 0
  kpressurewas init 0
  if kbend == kbendwas && kwheel == kwheelwas && kfoot == kfootwas && kbreath == kbreathwas && \
      kpressure == kpressurewas kgoto same
  kbendwas = kbend
  kwheelwas = kwheel
  kfootwas = kfoot
  kbreathwas = kbreath
  kpressurewas = kpressure
  koctaves, kpitch, kamp, kfloor Dx7ControlEffects kbend, kwheel, kfoot, kbreath, kpressure, \
      isteps
  if ichannel == 0 && islot < 0 then
    koctaves = 0
    kpitch = 0
    kamp = 0
    kfloor = 0
  endif
same:
  xout koctaves, kpitch, kamp, kfloor
endop

; Dx7Controls's work through the native engine, given the controls from a
; score (gkDx7ScoreControls), the channels' aftertouch heard so far
; (gkDx7PressureHeard) and the function settings themselves: an array
; passed to a native opcode is the array, where one passed to an opcode of
; the orchestra's is copied in and out each period. Dx7Note calls it in
; place of Dx7Controls when the native engine plays (giDx7Native 1); this
; definition, Dx7Controls's in pure Csound, lets an orchestra compile
; without the plugin.
opcode Dx7ControlsNative, kkkk, ik[]k[]iiiiiiiiii
  islot, kControls[], kHeard[], ibendrange, ibendstep, iwheelrange, iwheelassign, ifootrange, \
      ifootassign, ibreathrange, ibreathassign, ipressurerange, ipressureassign xin
  koctaves, kpitch, kamp, kfloor Dx7Controls islot
  xout koctaves, kpitch, kamp, kfloor
endop
