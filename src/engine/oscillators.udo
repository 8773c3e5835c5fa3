; oscillators.udo: The operators' oscillators: a sine, a modulated sine, an operator that
; modulates itself and the feedback loops of two or three operators.
;
;   aout Dx7Oscillator kfreq, kgain, amod, iphase, isilent
;   aout Dx7SelfModulated aphase, again, ihalf
;   aout Dx7SelfModulatedLoop kstep, again, ihalf, iphase
;   aout Dx7Sine kfreq, kgain, iphase, isilent
;   aout Dx7FeedbackOperator kfreq, kgain, ifeedback, iphase, isilent
;   a1, a2, a3 Dx7LoopSamples icount, ks1, ks2, ks3, again1, again2, again3, ihalf, iphase1,
;       iphase2, iphase3
;   a1, a2, a3 Dx7FeedbackLoop icount, kf1, kf2, kf3, kg1, kg2, kg3, ifeedback, iphase1,
;       iphase2, iphase3
;   ishare Dx7Feedback ifeedback

; An operator outside any feedback path: a sine at kfreq Hz from phase
; iphase (cycles), its phase moved by amod cycles, times kgain (cycles; the
; output moves to it in a straight line over the control period). An
; operator that never sounds (isilent 1) gives silence.
opcode Dx7Oscillator$DX7SCO_ENGINE., a, kkaii
  kfreq, kgain, amod, iphase, isilent xin
  aout init 0
  if isilent == 1 kgoto done
  aphase phasor kfreq, iphase
  asine tablei aphase + amod, giDx7Sine, 1, 0, 1
  aout = asine * interp(kgain)
done:
  xout aout
endop

; The sample loop of Dx7FeedbackOperator at the loop's own rate: aphase
; the phase (cycles), again the gain, ihalf the share of each of the last
; two outputs.
opcode Dx7SelfModulated, a, aai
  aphase, again, ihalf xin
  setksmps 1
  kback init 0           ; what the last two outputs move the phase by
  klast init 0
  ky = tablei(k(aphase) + kback, giDx7Sine, 1, 0, 1) * k(again)
  kback = (ky + klast) * ihalf
  klast = ky
  xout a(ky)
endop

; The same at another sr: the loop runs at giDx7LoopRate, so that its sound
; (a noise, at the highest amounts) does not change with the piece's rate;
; its samples are read between.
opcode Dx7SelfModulatedLoop, a, kaii
  kstep, again, ihalf, iphase xin
  setksmps 1
  istep = giDx7LoopRate / sr  ; the loop's samples a sample
  kphase init iphase
  klast init 0           ; the loop's latest output
  kbefore init 0         ; and the one before it
  kcount init 0          ; the loop's samples so far
  ktime init 0           ; this sample's time, in the loop's samples
  ; (Csound works out a loop's condition once when it computes a sum, so
  ; the condition compares two variables.)
  kneeded = ktime + 1
  while kcount < kneeded do
    knew = tablei(kphase + ihalf * (klast + kbefore), giDx7Sine, 1, 0, 1) * k(again)
    kbefore = klast
    klast = knew
    kphase = frac(kphase + kstep)
    kcount += 1
  od
  ky = kbefore + (klast - kbefore) * (ktime - kcount + 2)
  ktime += istep
  xout a(ky)
endop

; An operator that nothing modulates, as Dx7Oscillator without amod.
opcode Dx7Sine$DX7SCO_ENGINE., a, kkii
  kfreq, kgain, iphase, isilent xin
  aout init 0
  if isilent == 1 kgoto done
  aout poscil interp(kgain), kfreq, giDx7Sine, iphase
done:
  xout aout
endop

; An operator that modulates itself: its output, averaged over its last two
; samples and scaled by ifeedback, moves its own phase. At kfreq Hz from
; phase iphase (cycles), times kgain as Dx7Oscillator's; isilent 1 gives
; silence.
opcode Dx7FeedbackOperator$DX7SCO_ENGINE., a, kkiii
  kfreq, kgain, ifeedback, iphase, isilent xin
  aout init 0
  if isilent == 1 kgoto done
  if giDx7LoopRate == sr then
    ; from the second period on whose gain is 0 throughout, the loop's
    ; samples and its last two outputs are 0: it need not run (its phase
    ; goes on outside it), and it goes on from there as if it had
    aphase phasor kfreq, iphase
    kwas init 0            ; the gain at the end of the period before
    kzeros init 0          ; periods in a row whose gain is 0 throughout
    kzeros = kgain == 0 && kwas == 0 ? kzeros + 1 : 0
    kwas = kgain
    if kzeros >= 2 then
      aout = 0
    else
      aout Dx7SelfModulated aphase, interp(kgain), ifeedback / 2
    endif
  else
    aout Dx7SelfModulatedLoop kfreq / giDx7LoopRate, interp(kgain), ifeedback / 2, iphase
  endif
done:
  xout aout
endop

; The sample loop of Dx7FeedbackLoop: phase steps ks1..ks3 (cycles a
; sample of the loop), gains again1..3, ihalf the share of each of the
; last two outputs.
opcode Dx7LoopSamples, aaa, ikkkaaaiiii
  icount, ks1, ks2, ks3, again1, again2, again3, ihalf, iphase1, iphase2, iphase3 xin
  setksmps 1
  istep = giDx7LoopRate / sr
  kphase1 init iphase1
  kphase2 init iphase2
  kphase3 init iphase3
  ky1 init 0             ; each slot's latest output
  ky2 init 0
  ky3 init 0
  kprev1 init 0          ; and the one before it
  kprev2 init 0
  kprev3 init 0
  kcount init 0
  ktime init 0
  kneeded = istep == 1 ? kcount + 1 : ktime + 1  ; see Dx7SelfModulatedLoop
  while kcount < kneeded do
    kout = icount == 3 ? ky3 : ky2
    kbefore = icount == 3 ? kprev3 : kprev2
    kprev1 = ky1
    kprev2 = ky2
    kprev3 = ky3
    ky1 = tablei(kphase1 + ihalf * (kout + kbefore), giDx7Sine, 1, 0, 1) * k(again1)
    ky2 = tablei(kphase2 + ky1, giDx7Sine, 1, 0, 1) * k(again2)
    if icount == 3 then
      ky3 = tablei(kphase3 + ky2, giDx7Sine, 1, 0, 1) * k(again3)
    endif
    kphase1 = frac(kphase1 + ks1)
    kphase2 = frac(kphase2 + ks2)
    kphase3 = frac(kphase3 + ks3)
    kcount += 1
  od
  if istep == 1 then     ; at the loop's own rate, its latest samples
    a1 = ky1
    a2 = ky2
    a3 = ky3
  else
    kbetween = ktime - kcount + 2  ; how far between the last two
    ktime += istep
    a1 = kprev1 + (ky1 - kprev1) * kbetween
    a2 = kprev2 + (ky2 - kprev2) * kbetween
    a3 = kprev3 + (ky3 - kprev3) * kbetween
  endif
  xout a1, a2, a3
endop

; A feedback loop of icount (2 or 3) operators in slots 1..3: each slot
; modulates the next, and the last one's output, averaged over its last two
; samples and scaled by ifeedback, moves slot 1's phase. Frequencies kf1..3
; (Hz), gains kg1..3 as Dx7Oscillator's, phases iphase1..3. An unused
; third slot returns silence. It runs at giDx7LoopRate, as
; Dx7FeedbackOperator does.
opcode Dx7FeedbackLoop$DX7SCO_ENGINE., aaa, ikkkkkkiiii
  icount, kf1, kf2, kf3, kg1, kg2, kg3, ifeedback, iphase1, iphase2, iphase3 xin
  a1, a2, a3 Dx7LoopSamples icount, kf1 / giDx7LoopRate, kf2 / giDx7LoopRate, \
      kf3 / giDx7LoopRate, interp(kg1), interp(kg2), interp(kg3), ifeedback / 2, iphase1, \
      iphase2, iphase3
  xout a1, a2, a3
endop

; The feedback amount 0..7 as the share of the mean of the last two outputs
; that goes back into the phase.
opcode Dx7Feedback, i, i
  ifeedback xin
  ifeedback = limit(int(ifeedback), 0, 7)
  xout ifeedback == 0 ? 0 : 2 ^ (ifeedback - 8)
endop
