; The building blocks of every dx7sco orchestra: one DX7 operator's controls
; (frequency, envelope, level), its oscillator, the oscillators of a feedback
; path, and the LFO. The orchestras differ only in how instr 1 wires six
; operators together; each is generated from this file and the table of the
; 32 algorithms.
;
; Units used throughout:
;   levels      the instrument's steps, 0..99 (output level, envelope levels)
;   rates       the instrument's steps, 0..99 (envelope rates)
;   amplitudes  fractions of an operator's full output, 0..1
;   phases      cycles: 1 is one turn of the sine; phase modulation adds to it
;
; The score supplies the tables: f01 a sine; the operator tables (15 values,
; named by p10..p15); f02 level to amplitude (p16), f03 rate scaling (p18),
; f08 level to peak deviation (p19), f04 and f06 the times of a full rise and
; a full decay for each rate (p20, p21), f10 velocity sensitivity (p22), f09
; velocity to amplitude (p23).

giDx7Sine = 1             ; f01 of every score: one cycle of a sine
giDx7TopLevel = 99        ; the highest level and rate
giDx7RateScaleSpan = 6    ; rate steps added per rate-scaling step at the top key
giDx7DetuneCents = 1.5    ; pitch shift of one detune step, in cents
giDx7VibratoCents = 100   ; vibrato depth at pitch modulation depth 99, in cents
giDx7LfoDelayMax = 5      ; seconds the LFO waits at LFO delay 99
giDx7TailMax = 6          ; the longest release, s; a longer one fades out then
giDx7TailFade = 0.05      ; that fade, s

; The values of an operator table, by position.
giDx7OutputLevel = 0
giDx7VelocitySens = 1
giDx7Rate1 = 2            ; rates 1..4 at 2..5
giDx7Level1 = 6           ; levels 1..4 at 6..9
giDx7Mode = 11            ; 0 frequency ratio, 1 fixed frequency
giDx7Factor = 12          ; ratio to the note, or Hz in fixed mode
giDx7Detune = 13          ; -7..7
giDx7RateScale = 14       ; 0..7

; The envelope: from L4 to L1 at R1, to L2 at R2, to L3 at R3, holding L3
; while the key is down, then to L4 at R4 once krelease is 1. A rise moves
; the amplitude linearly and takes irise's time for a full rise at its rate
; (scaled by the share of full amplitude it covers); a fall moves the level
; linearly, so its amplitude falls by equal decibels, and takes idecay's time
; for a fall of 99 levels. Returns the amplitude 0..1 and, at init, the
; longest time the release can take to fall silent, at most giDx7TailMax: a
; release that would last longer (L4 above 0, or a slow R4) fades out over
; the last giDx7TailFade of that time.
opcode Dx7Envelope, ki, kiiiiiiiiiii
  krelease, ir1, ir2, ir3, ir4, il1, il2, il3, il4, irise, idecay, iamp xin
  iRate[] fillarray ir1, ir2, ir3, ir4
  iLevel[] fillarray limit(il1, 0, giDx7TopLevel), limit(il2, 0, giDx7TopLevel), \
      limit(il3, 0, giDx7TopLevel), limit(il4, 0, giDx7TopLevel)
  ; segments 0..2 run while the key is down; segment 3 is the release
  ihighest = max(il1, il2, il3)
  if il4 > 0 then
    itail = giDx7TailMax
  else
    itail = min(giDx7TailMax, tablei(ir4, idecay) * ihighest / giDx7TopLevel + 2 / kr)
  endif
  kreleased init 0       ; seconds since the release began
  kseg init 0
  kdone init 0           ; 1 once the current segment has reached its level
  klevel init il4
  inorm = 1 / table(giDx7TopLevel, iamp)  ; level 99 is full amplitude
  kamp init tablei(il4, iamp) * inorm
  krising init 0         ; 1 while a rise runs: klevel is then out of date

  if krelease == 1 && kseg < 3 then
    if krising == 1 then
      ; the level whose amplitude the rise has reached
      klevel = 0
      while klevel < giDx7TopLevel && tablei(klevel + 1, iamp) * inorm <= kamp do
        klevel += 1
      od
    endif
    kseg = 3
    kdone = 0
  endif

  if kdone == 0 then
    ktarget = iLevel[kseg]
    krate = iRate[kseg]
    ktargetamp = tablei(ktarget, iamp) * inorm
    if ktargetamp > kamp then
      krising = 1
      kamp += 1 / (kr * tablei(krate, irise))
      if kamp >= ktargetamp then
        kamp = ktargetamp
        klevel = ktarget
        krising = 0
        kdone = 1
      endif
    else
      krising = 0
      klevel -= giDx7TopLevel / (kr * tablei(krate, idecay))
      if klevel <= ktarget then
        klevel = ktarget
        kdone = 1
      endif
      kamp = tablei(klevel, iamp) * inorm
    endif
    if kdone == 1 && kseg < 2 then
      kseg += 1
      kdone = 0
    endif
  endif
  kfade = 1
  if kseg == 3 then
    kreleased += 1 / kr
    kfade = limit((giDx7TailMax - kreleased) / giDx7TailFade, 0, 1)
  endif
  xout kamp * kfade, itail
endop

; One operator's controls from its table iop, for a note of frequency ipitch
; (Hz), key inote (MIDI number) and velocity ivelocity (0..127), with the
; frequency factor kvibrato from the LFO. Returns the amplitude (envelope,
; output level and velocity together, 0..1), the frequency in Hz, and the
; longest release time in seconds.
opcode Dx7Control, aki, iiiikkiiiiii
  iop, ipitch, inote, ivelocity, kvibrato, krelease, iamp, iratescale, irise, idecay, \
      ivelsens, ivelamp xin
  ; velocity lowers the output level by up to all of it, by the sensitivity
  isens = table(limit(table(giDx7VelocitySens, iop), 0, 7), ivelsens)
  isoft = 1 - table(limit(ivelocity, 0, 128), ivelamp)
  ilevel = table(giDx7OutputLevel, iop) - isens * isoft * giDx7TopLevel
  iscale = tablei(max(0, ilevel), iamp) / table(giDx7TopLevel, iamp)
  ; keyboard rate scaling makes every rate faster for higher keys
  ifaster = table(giDx7RateScale, iop) * table(limit(inote, 0, 127), iratescale) \
      * giDx7RateScaleSpan
  ir1 = min(giDx7TopLevel, table(giDx7Rate1, iop) + ifaster)
  ir2 = min(giDx7TopLevel, table(giDx7Rate1 + 1, iop) + ifaster)
  ir3 = min(giDx7TopLevel, table(giDx7Rate1 + 2, iop) + ifaster)
  ir4 = min(giDx7TopLevel, table(giDx7Rate1 + 3, iop) + ifaster)
  kenv, itail Dx7Envelope krelease, ir1, ir2, ir3, ir4, \
      table(giDx7Level1, iop), table(giDx7Level1 + 1, iop), \
      table(giDx7Level1 + 2, iop), table(giDx7Level1 + 3, iop), irise, idecay, iamp
  idetune = cent(table(giDx7Detune, iop) * giDx7DetuneCents)
  if table(giDx7Mode, iop) == 0 then
    kfreq = ipitch * table(giDx7Factor, iop) * idetune * kvibrato
  else
    kfreq = table(giDx7Factor, iop) * idetune
  endif
  xout interp(kenv * iscale), kfreq, itail
endop

; An operator outside any feedback path: a sine at kfreq Hz whose phase is
; moved by amod cycles, times the amplitude aamp.
opcode Dx7Oscillator, a, kaa
  kfreq, aamp, amod xin
  aphase phasor kfreq
  asine tablei aphase + amod, giDx7Sine, 1, 0, 1
  xout asine * aamp
endop

; An operator that modulates itself, one sample at a time: its output,
; averaged over its last two samples and scaled by ifeedback cycles at full
; output, moves its own phase.
opcode Dx7FeedbackOperator, a, kai
  kfreq, aamp, ifeedback xin
  setksmps 1
  ihalf = ifeedback / 2
  kphase init 0
  klast init 0           ; the latest output
  kbefore init 0         ; and the one before it
  ky = tablei(kphase + ihalf * (klast + kbefore), giDx7Sine, 1, 0, 1) * k(aamp)
  kbefore = klast
  klast = ky
  kphase += kfreq / sr
  xout a(ky)
endop

; A feedback loop of icount (2 or 3) operators in slots 1..3, one sample at
; a time: each slot modulates the next by idev cycles at full output, and the
; last operator's output, averaged over its last two samples and scaled by
; ifeedback cycles at full output, moves slot 1's phase. An unused third
; slot returns silence.
opcode Dx7FeedbackLoop, aaa, ikkkaaaii
  icount, kf1, kf2, kf3, aamp1, aamp2, aamp3, ifeedback, idev xin
  setksmps 1
  ihalf = ifeedback / 2
  kphase1 init 0
  kphase2 init 0
  kphase3 init 0
  klast init 0           ; the last operator's latest output
  kbefore init 0         ; and the one before it
  ky1 = tablei(kphase1 + ihalf * (klast + kbefore), giDx7Sine, 1, 0, 1) * k(aamp1)
  ky2 = tablei(kphase2 + idev * ky1, giDx7Sine, 1, 0, 1) * k(aamp2)
  ky3 = 0
  kout = ky2
  if icount == 3 then
    ky3 = tablei(kphase3 + idev * ky2, giDx7Sine, 1, 0, 1) * k(aamp3)
    kout = ky3
  endif
  kbefore = klast
  klast = kout
  kphase1 += kf1 / sr
  kphase2 += kf2 / sr
  kphase3 += kf3 / sr
  xout a(ky1), a(ky2), a(ky3)
endop

; The LFO as a frequency factor around 1: a triangle whose speed ispeed
; (0..99) runs from 0.06 Hz, 0.16 Hz faster each step up to 9.66 Hz at 60,
; then steeply to 50 Hz at 99; whose depth idepth (0..99) reaches
; giDx7VibratoCents; and which waits, by idelay (0..99), up to
; giDx7LfoDelayMax seconds before fading in over half that wait.
opcode Dx7Lfo, k, iii
  idelay, idepth, ispeed xin
  if ispeed <= 60 then
    ifreq = 0.06 + 0.16 * ispeed
  else
    ifreq = 9.66 * (50 / 9.66) ^ ((ispeed - 60) / 39)
  endif
  iwait = giDx7LfoDelayMax * (idelay / giDx7TopLevel) ^ 2
  kfade linseg 0, iwait + 1 / kr, 0, iwait / 2 + 1 / kr, 1
  kwave lfo 1, ifreq, 1
  xout cent(kwave * kfade * idepth / giDx7TopLevel * giDx7VibratoCents)
endop
