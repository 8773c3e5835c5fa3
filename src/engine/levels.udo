; levels.udo: An operator's output level: keyboard level scaling, velocity,
; and the output levels of a note's six operators.
;
;   iscale Dx7LevelScaling inote, ibreak, ileft, iright, ileftcurve, irightcurve
;   ilevel Dx7OutputLevel iOps[], iopbase, iVoice[], iscalebase, inote
;   ishift Dx7Velocity isens, ivelocity
;   iScaled[], iSens[], iOutput[], iRateScaling[] Dx7OutputLevels iOps[], iVoice[], inote,
;       ivelocity

; Keyboard level scaling of key inote (MIDI) by break point ibreak (0..99,
; 39 is C3), on output-level steps, for one side's idepth and icurve.
opcode Dx7LevelScaling, i, iiiiii
  inote, ibreak, ileft, iright, ileftcurve, irightcurve xin
  ioffset = inote - ibreak - giDx7BreakKeys
  if ioffset >= 0 then
    igroup = int((ioffset + 1) / giDx7GroupKeys)
    idepth = iright
    icurve = irightcurve
  else
    igroup = int((1 - ioffset) / giDx7GroupKeys)
    idepth = ileft
    icurve = ileftcurve
  endif
  if icurve == 0 || icurve == 3 then
    iscale = int(igroup * idepth * giDx7LinearScaling)
  else
    iscale = int(giDx7ExpCurve[min(igroup, giDx7LastGroup)] * idepth * giDx7LinearScaling / \
        giDx7ExpCurveShare)
  endif
  xout icurve < 2 ? -iscale : iscale
endop

; The output level of one operator (its values in iOps from iopbase on;
; level scaling in the voice's iVoice at iscalebase) at key inote (MIDI),
; with keyboard level scaling, on the scale 0..127 of Dx7Scaled.
opcode Dx7OutputLevel, i, i[]ii[]ii
  iOps[], iopbase, iVoice[], iscalebase, inote xin
  iol Dx7Value iOps, iopbase + giDx7OutputLevel, 0, 99
  ibreak Dx7Value iVoice, iscalebase, 0, 99
  ileft Dx7Value iVoice, iscalebase + 1, 0, 99
  iright Dx7Value iVoice, iscalebase + 2, 0, 99
  ileftcurve Dx7Value iVoice, iscalebase + 3, 0, 3
  irightcurve Dx7Value iVoice, iscalebase + 4, 0, 3
  iscaling Dx7LevelScaling inote, ibreak, ileft, iright, ileftcurve, irightcurve
  xout min(127, Dx7Scaled(iol) + iscaling)
endop

; What velocity ivelocity 0..127 adds to an operator's level at velocity
; sensitivity isens 0..7, microsteps.
opcode Dx7Velocity, i, ii
  isens, ivelocity xin
  xout $Dx7VelocityLevel(isens'ivelocity)
endop

; The output levels of a note's six operators (operator n's values from
; iOps at giDx7OperatorSize (n - 1), its level scaling from the voice's
; iVoice at giDx7Scaling + 5 (n - 1)) at key inote (MIDI, transposed) and
; ivelocity 0..127, an operator an element: with level scaling
; (microsteps), its velocity sensitivity 0..7, with velocity too
; (microsteps), and how many internal rates faster its envelope runs for
; keyboard rate scaling.
opcode Dx7OutputLevels, i[]i[]i[]i[], i[]i[]ii
  iOps[], iVoice[], inote, ivelocity xin
  iScaled[] init 6
  iSens[] init 6
  iOutput[] init 6
  iRateScaling[] init 6
  iop = 0
  while iop < 6 do
    ibase = giDx7OperatorSize * iop
    ilevel Dx7OutputLevel iOps, ibase, iVoice, giDx7Scaling + giDx7ScalingValues * iop, inote
    iSens[iop] = Dx7Value(iOps, ibase + giDx7VelocitySens, 0, 7)
    iScaled[iop] = giDx7LevelStep * ilevel
    iOutput[iop] = max(0, giDx7LevelStep * ilevel + Dx7Velocity(iSens[iop], ivelocity))
    iRateScaling[iop] = Dx7RateScaling(Dx7Value(iOps, ibase + giDx7RateScale, 0, 7), inote)
    iop += 1
  od
  xout iScaled, iSens, iOutput, iRateScaling
endop
