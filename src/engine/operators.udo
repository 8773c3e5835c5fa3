; operators.udo: An operator's frequency, and the six operators of a note:
; their envelopes, gains and frequencies each step of the controls.
;
;   iOps[] Dx7ScoreOperators iop1, iop2, iop3, iop4, iop5, iop6
;   ifreq Dx7Frequency imode, ifactor, idetune, inote
;   iTarget[], iSpeed[], iWait[], iFirst[], iTail[], iSilent[] Dx7OperatorSegments iOps[],
;       iOutput[], iRateScaling[]
;   iPitch[], iFactor[], iDetune[], iMode[], iPhase[] Dx7OperatorFrequencies iOps[], iVoice[],
;       inote
;   kLevel[], kShift[] Dx7TiedLevels kLevel[], kShift[], kSens[], kScaled[], kOutput[],
;       kvelocity, ksteps
;   kPitch[] Dx7OnKey kPitch[], kFactor[], kDetune[], kRatio[], kFixed[], kkey
;   kGain[], kFreq[], iTail[], iPhase[], iSilent[] Dx7Operators iOps[], iVoice[], inote,
;       ivelocity, krelease, kpitch, kam, ksteps, kfrac [, kall [, kvelocity [, kbase]]]

; The operators' values of a test score's note: operator n's from table
; iop_n (f12..f17), as one array for Dx7Operators.
opcode Dx7ScoreOperators, i[], iiiiii
  iop1, iop2, iop3, iop4, iop5, iop6 xin
  iTables[] fillarray iop1, iop2, iop3, iop4, iop5, iop6
  iOps[] init 6 * giDx7OperatorSize
  iat = 0
  while iat < 6 * giDx7OperatorSize do
    iOps[iat] = table(iat % giDx7OperatorSize, iTables[int(iat / giDx7OperatorSize)])
    iat += 1
  od
  xout iOps
endop

; The frequency of an operator (Hz, before the pitch envelope, LFO and
; bend): in ratio mode (imode 0) ifactor times the key inote (MIDI) with
; detune -7..7 by the key's pitch, in fixed mode ifactor Hz, raised by
; positive detune only.
opcode Dx7Frequency, i, iiii
  imode, ifactor, idetune, inote xin
  ikey = $Dx7KeyHz(inote)
  if imode == 0 then
    istep = $Dx7DetuneStep(ikey)  ; cents a step
    ifreq = ikey * ifactor * cent(idetune * istep)
  else
    ; the tables give four figures (2188 Hz); the instrument plays
    ; 10 ^ (coarse + fine / 100) Hz (2187.76), which two notes sounding
    ; together make heard through their phases. The two values of the
    ; table that are the instrument's own, not that power (2.716 and 8.718
    ; times 1, 10, 100 or 1000 Hz), are further than 0.03 of a step from it
    ; and stay as they are.
    isteps = ifactor > 0 ? 100 * log10(ifactor) : 0  ; hundredths of a decade
    ifixed = abs(isteps - round(isteps)) < 0.03 ? 10 ^ (round(isteps) / 100) : ifactor
    ifreq = ifixed * cent(max(0, idetune) * giDx7FixedDetune)
  endif
  xout ifreq
endop

; The envelope segments of a note's six operators (their values in iOps,
; as Dx7OutputLevels reads them), at the output levels iOutput
; (microsteps) and rate scalings iRateScaling of Dx7OutputLevels, for
; Dx7Envelopes: segment s of operator n at 4 (n - 1) + s, the level it
; goes to, its speed and its wait (Dx7Segment); an operator an element, 1
; where the first segment goes to level 0, how long its release takes to
; fall silent (s; -1 when it never does: Dx7ReleaseTime) and 1 where it
; never sounds (its levels all silent), which need not be computed.
opcode Dx7OperatorSegments, i[]i[]i[]i[]i[]i[], i[]i[]i[]
  iOps[], iOutput[], iRateScaling[] xin
  iTarget[] init 24
  iSpeed[] init 24
  iWait[] init 24
  iFirst[] init 6
  iTail[] init 6
  iSilent[] init 6
  iop = 0
  while iop < 6 do
    ibase = giDx7OperatorSize * iop
    iFirst[iop] = Dx7Value(iOps, ibase + giDx7Level1, 0, 99) == 0 ? 1 : 0
    iseg = 0
    while iseg < 4 do
      irate Dx7Value iOps, ibase + giDx7Rate1 + iseg, 0, 99
      isegment Dx7Value iOps, ibase + giDx7Level1 + iseg, 0, 99
      itarget, ispeed, iwait Dx7Segment isegment, irate, iOutput[iop], iRateScaling[iop], \
          iseg == 0 ? iFirst[iop] : 0
      iTarget[4 * iop + iseg] = itarget
      iSpeed[4 * iop + iseg] = ispeed
      iWait[4 * iop + iseg] = iwait
      iseg += 1
    od
    ihigh = max(iTarget[4 * iop], iTarget[4 * iop + 1], iTarget[4 * iop + 2])
    irate4 = Dx7InternalRate(Dx7Value(iOps, ibase + giDx7Rate1 + 3, 0, 99), iRateScaling[iop])
    iTail[iop] = Dx7ReleaseTime(ihigh, iTarget[4 * iop + 3], irate4)
    iSilent[iop] = max(ihigh, iTarget[4 * iop + 3]) < giDx7Silent ? 1 : 0
    iop += 1
  od
  xout iTarget, iSpeed, iWait, iFirst, iTail, iSilent
endop

; The frequencies of a note's six operators (their values in iOps) at key
; inote (MIDI), an operator an element: Hz before the pitch offsets
; (Dx7Frequency), the frequency factor, the detune -7..7, the mode (0
; ratio, 1 fixed) and the phase its sine starts from (cycles: 0 with the
; voice's (iVoice) oscillator key sync, otherwise where a sine that never
; stopped would be).
opcode Dx7OperatorFrequencies, i[]i[]i[]i[]i[], i[]i[]i
  iOps[], iVoice[], inote xin
  isync Dx7Value iVoice, giDx7OscSync, 0, 1
  iPitch[] init 6
  iFactor[] init 6
  iDetune[] init 6
  iMode[] init 6
  iPhase[] init 6
  itime times
  iop = 0
  while iop < 6 do
    ibase = giDx7OperatorSize * iop
    iMode[iop] = Dx7Value(iOps, ibase + giDx7Mode, 0, 1)
    iFactor[iop] = max(0, iOps[ibase + giDx7Factor])
    iDetune[iop] = Dx7Value(iOps, ibase + giDx7Detune, -7, 7)
    iPitch[iop] = Dx7Frequency(iMode[iop], iFactor[iop], iDetune[iop], inote)
    iPhase[iop] = isync == 1 ? 0 : frac(iPitch[iop] * itime)
    iop += 1
  od
  xout iPitch, iFactor, iDetune, iMode, iPhase
endop

; A tied note's velocity kvelocity 0..127: the six levels kLevel
; (microsteps) move by kShift, which glides by giDx7VelocityGlide over
; ksteps steps towards the output levels it sets (from the operators'
; velocity sensitivities kSens and levels kScaled) less kOutput, those of
; the velocity the note began with. Returns the levels and the shift.
opcode Dx7TiedLevels, k[]k[], k[]k[]k[]k[]k[]kk
  kLevel[], kShift[], kSens[], kScaled[], kOutput[], kvelocity, ksteps xin
  kWanted[] = $Dx7VelocityLevel(kSens'kvelocity) + kScaled
  kWanted limit kWanted, 0, giDx7LevelCeiling
  kWanted = kWanted - kOutput
  kShift = kShift + (kWanted - kShift) * min(1, ksteps * giDx7Block / giDx7VelocityGlide)
  kLevel = kLevel + kShift
  kLevel limit kLevel, 0, giDx7LevelCeiling
  xout kLevel, kShift
endop

; The frequencies (Hz, before the pitch offsets) of the six operators on
; another key kkey (MIDI): the ratio-mode ones (kRatio 1) from their
; factors kFactor and detunes kDetune, as Dx7Frequency works them out; the
; fixed ones (kFixed 1) keep theirs in kPitch.
opcode Dx7OnKey, k[], k[]k[]k[]k[]k[]k
  kPitch[], kFactor[], kDetune[], kRatio[], kFixed[], kkey xin
  khz = $Dx7KeyHz(kkey)
  kstep = $Dx7DetuneStep(khz)  ; cents a step
  kOnKey[] = kFactor * khz * 2 ^ (kDetune * kstep / giDx7OctaveCents)
  ; (a k-array that an opcode returns is copied out at init too, and so is
  ; one set to another: at init this one holds kPitch as it came)
  kNewPitch[] = kPitch
  kNewPitch = kOnKey * kRatio + kPitch * kFixed
  xout kNewPitch
endop

; The six operators of a note: their values from iOps and the voice's
; iVoice (Dx7OutputLevels); the key inote (MIDI, transposed), ivelocity
; 0..127, krelease 1 once the key is up, kpitch the pitch envelope and LFO
; (octaves, for ratio-mode operators), kam the LFO's amplitude modulation
; 0..1, the clock's ksteps and kfrac (Dx7Clock), kall a pitch offset for
; every operator, fixed ones too (octaves: the pitch bend and tuning), and
; kvelocity the velocity now (0..127: a note tied to this one changes it;
; -1, the default: ivelocity throughout) and kbase the key the ratio-mode
; operators sound on before kpitch (MIDI: a mono note moves legato to
; another key, whose detune differs; -1, the default: inote). Returns, an
; operator an element: its peak output this control period (cycles; it
; moves in a straight line from one step's to the next), its frequency
; (Hz) and, at init, how long its release takes to fall silent (s; -1 when
; it never does), the phase its sine starts from (cycles) and 1 for an
; operator that never sounds (Dx7OperatorSegments,
; Dx7OperatorFrequencies).
opcode Dx7Operators$DX7SCO_ENGINE., k[]k[]i[]i[]i[], i[]i[]iikkkkkOJJ
  iOps[], iVoice[], inote, ivelocity, krelease, kpitch, kam, ksteps, kfrac, kall, kvelocity, \
      kbase xin
  kgoto set              ; (init-time calls: see constants.udo)
  iScaled[], iSens[], iOutput[], iRateScaling[] Dx7OutputLevels iOps, iVoice, inote, ivelocity
  iTarget[], iSpeed[], iWait[], iFirst[], iTail[], iSilent[] Dx7OperatorSegments iOps, iOutput, \
      iRateScaling
  iPitch[], iFactor[], iDetune[], iMode[], iPhase[] Dx7OperatorFrequencies iOps, iVoice, inote
  ; (the values the controls use each step are k-arrays, set at init, as
  ; Csound computes with k- and i-arrays together only by copying)
  kPitch[] init 6        ; the frequency before pitch offsets, Hz
  kFactor[] init 6       ; a ratio-mode operator's ratio to the key
  kDetune[] init 6       ; and its detune -7..7
  kRatio[] init 6        ; 1 for an operator in ratio mode, else 0
  kFixed[] init 6        ; 1 for one at a fixed frequency, else 0
  kAmpSens[] init 6      ; amplitude modulation sensitivity, as its share
  kAmpOn[] init 6        ; 1 where it is above 0, else 0
  kAmpOff[] init 6       ; 1 - kAmpOn
  kScaled[] init 6       ; the output level with level scaling, microsteps
  kSens[] init 6         ; velocity sensitivity 0..7
  kOutput[] init 6       ; the output level with velocity too, microsteps
  iamplitude = 0         ; 1 when an operator has amplitude modulation
  iop = 0
  while iop < 6 do
    kScaled[iop] init iScaled[iop]
    kSens[iop] init iSens[iop]
    kOutput[iop] init iOutput[iop]
    kPitch[iop] init iPitch[iop]
    kFactor[iop] init iFactor[iop]
    kDetune[iop] init iDetune[iop]
    kRatio[iop] init 1 - iMode[iop]
    kFixed[iop] init iMode[iop]
    iams Dx7Value iOps, giDx7OperatorSize * iop + giDx7AmpModSens, 0, 3
    kAmpSens[iop] init giDx7AmpSens[iams]
    kAmpOn[iop] init iams > 0 ? 1 : 0
    kAmpOff[iop] init iams > 0 ? 0 : 1
    iamplitude = iams > 0 ? 1 : iamplitude
    iop += 1
  od

  ; the gain a step sets, and the one before it: the output moves from one
  ; to the other in a straight line over a step
set:
  kGain[] init 6
  kBefore[] init 6
  kFreq[] init 6
  kShift[] init 6        ; microsteps from ivelocity's levels
  kshifted init 0        ; 1 once a tied note's velocity has moved them
  if ksteps > 0 then
    kLevel[], kchanged Dx7Envelopes iTarget, iSpeed, iWait, iFirst, krelease, ksteps
    if kvelocity >= 0 && (kvelocity != ivelocity || kshifted == 1) then
      kshifted = 1
      kLevel, kShift Dx7TiedLevels kLevel, kShift, kSens, kScaled, kOutput, kvelocity, ksteps
    endif
    kBefore = kGain
    ; the gains change when the levels or the amplitude modulation move
    if kchanged == 1 || iamplitude == 1 || kshifted == 1 then
      kLog[] = kLevel / giDx7Doubling
      if iamplitude == 1 then
        ; amplitude modulation takes a share of the log level
        kKeep[] = kAmpSens * (kam * giDx7AmpModScale)
        kKeep = 1 - exp(kKeep + giDx7AmpModBase) / 2 ^ 24
        kKeep limit kKeep, 0, 1
        kLog = kLog * (kKeep * kAmpOn + kAmpOff)
      endif
      kGain = 2 ^ (kLog - giDx7UnitLog)
      kAudible[] cmp kGain, ">=", giDx7Mute
      kGain = kGain * kAudible
    endif
    ; frequency: ratio-mode operators follow kpitch, fixed ones kall; one
    ; above sr sounds as the instrument's does, folded back by sr
    kbase = kbase < 0 ? inote : kbase
    kbefore init inote
    if kbase != kbefore then
      kbefore = kbase
      kPitch Dx7OnKey kPitch, kFactor, kDetune, kRatio, kFixed, kbase
    endif
    kFreq = kPitch * 2 ^ (kRatio * kpitch + kFixed * kall)
    kFreq = kFreq - floor(kFreq / sr) * sr
  endif
  kNow[] = kBefore + (kGain - kBefore) * kfrac
  xout kNow, kFreq, iTail, iPhase, iSilent
endop
