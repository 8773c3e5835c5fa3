; pitch_envelope.udo: The pitch envelope.
;
;   koctaves Dx7PitchEnvelope iVoice[], krelease, ksteps [, krestart]

; The pitch envelope from the voice's iVoice, in octaves: from level 4 to
; level 1, 2 and 3 at rates 1, 2 and 3, holding level 3 while the key is
; down, then to level 4 at rate 4 once krelease is 1; ksteps steps of
; giDx7Block. It starts again from level 4 when krestart is 1 (a legato
; note moving to another key).
opcode Dx7PitchEnvelope$DX7SCO_ENGINE., k, i[]kkO
  iVoice[], krelease, ksteps, krestart xin
  kgoto set              ; (init-time calls: see constants.udo)
  iLevel[] init 4
  iSpeed[] init 4        ; octaves a step
  iseg = 0
  while iseg < 4 do
    ilevel Dx7Value iVoice, giDx7PitchLevel1 + iseg, 0, 99
    irate Dx7Value iVoice, giDx7PitchRate1 + iseg, 0, 99
    iLevel[iseg] = giDx7PitchLevels[ilevel] / giDx7PitchLevelUnit
    iSpeed[iseg] = giDx7PitchRates[irate] / giDx7PitchRateUnit * giDx7Block
    iseg += 1
  od
set:
  klevel init iLevel[3]
  ; an envelope at one level throughout stays there: nothing to step
  ilowest minarray iLevel
  ihighest maxarray iLevel
  if ilowest == ihighest kgoto done
  kseg init 0
  if krestart == 1 then
    klevel = iLevel[3]
    kseg = 0
  endif
  kn = 0
  while kn < ksteps do
    if krelease == 1 && kseg < 3 then
      kseg = 3
    endif
    if kseg < 3 || (kseg == 3 && krelease == 1) then
      ktarget = iLevel[kseg]
      kstep = iSpeed[kseg]
      if klevel < ktarget then
        klevel = min(klevel + kstep, ktarget)
      else
        klevel = max(klevel - kstep, ktarget)
      endif
      if klevel == ktarget then
        kseg += 1
      endif
    endif
    kn += 1
  od
done:
  xout klevel
endop
