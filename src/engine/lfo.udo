; lfo.udo: The LFO: its delay, its six waves, its pitch and amplitude modulation.
;
;   isilent, ifade Dx7LfoDelay idelay
;   kpitch, kam Dx7Lfo ispeed, idelay, ipmd, iVoice[], ksteps [, kpitch2 [, kamp2 [, kfloor
;       [, istart [, kstart]]]]]

; The LFO's delay idelay 0..99: how long it is silent, then how long it
; fades in (linearly), in seconds; 0, 0 for none.
opcode Dx7LfoDelay, ii, i
  idelay xin
  if idelay == 0 then
    isilent = 0
    ifade = 0
  else
    ilength = 99 - idelay  ; (the longer the delay, the slower its counter)
    isilentrate = (16 + ilength % 16) * 2 ^ (1 + int(ilength / 16))  ; counts a second
    ifaderate = max(128, isilentrate - isilentrate % 128)
    isilent = giDx7LfoDelayTime / isilentrate
    ifade = giDx7LfoDelayTime / ifaderate
  endif
  xout isilent, ifade
endop

; The LFO of a voice: speed, delay and pitch modulation depth (0..99), the
; rest from the voice's iVoice, ksteps steps of giDx7Block. Returns the
; pitch offset in octaves (before each operator's mode) and the amplitude
; modulation 0..1. The controllers add kpitch2 and kamp2, depths 0..125
; that no delay holds back (the larger of theirs and the voice's own
; counts), and kfloor, the least amplitude modulation 0..1 (EG bias).
; istart is when the LFO started (s, from the performance's start; -1:
; with the note), for the LFO an instrument's notes share, and kstart when
; it last started: a later start restarts this note's LFO too.
opcode Dx7Lfo$DX7SCO_ENGINE., kk, iiii[]kOOOjJ
  ispeed, idelay, ipmd, iVoice[], ksteps, kpitch2, kamp2, kfloor, istart, kstart xin
  kgoto set              ; (init-time calls: see constants.udo)
  iamd Dx7Value iVoice, giDx7AmpModDepth, 0, 99
  iwave Dx7Value iVoice, giDx7LfoWave, 0, 5
  isync Dx7Value iVoice, giDx7LfoSync, 0, 1
  ipms Dx7Value iVoice, giDx7PitchModSens, 0, 7
  ispeed = limit(int(ispeed), 0, 99)
  idelay = limit(int(idelay), 0, 99)
  ifreq = giDx7LfoRates[ispeed] * giDx7LfoTuning
  isilent, ifade Dx7LfoDelay idelay
  ipitchsens = giDx7PitchSens[ipms]
  ipitchdepth = int(giDx7LfoDepthScale * limit(int(ipmd), 0, 99)) * ipitchsens / \
      giDx7LfoPitchScale
  iampdepth = int(giDx7LfoDepthScale * iamd) / giDx7LfoAmpScale
  itime times
  istart = istart < 0 ? itime : min(istart, itime)
set:
  kphase init isync == 1 ? frac(0.5 + ifreq * (itime - istart)) : frac(ifreq * itime)
  krandom init 0         ; the sample-and-hold value, 0..giDx7RandomValues - 1
  kelapsed init itime - istart
  kseen init istart
  if kstart > kseen then
    kseen = kstart
    know = times:k() - ksmps / sr  ; this period's start, as a note's init sees it
    kelapsed = know - kstart
    kphase = isync == 1 ? frac(0.5 + ifreq * kelapsed) : kphase
  endif
  kn = 0
  while kn < ksteps do
    kphase += ifreq * giDx7Block
    if kphase >= 1 then
      kphase -= int(kphase)
      krandom = (giDx7RandomFactor * krandom + giDx7RandomStep) % giDx7RandomValues
    endif
    kelapsed += giDx7Block
    kn += 1
  od
  if iwave == 0 then
    kwave = kphase < 0.5 ? 2 * kphase : 2 * (1 - kphase)
  elseif iwave == 1 then
    kwave = frac(1.5 - kphase)
  elseif iwave == 2 then
    kwave = frac(kphase + 0.5)
  elseif iwave == 3 then
    kwave = kphase < 0.5 ? 1 : 0
  elseif iwave == 4 then
    kwave = 0.5 + 0.5 * sin(2 * $M_PI * kphase)
  else
    kwave = (((krandom + giDx7RandomValues / 2) % giDx7RandomValues) + 1) / giDx7RandomValues
  endif
  kdepth = (kelapsed <= isilent ? 0 : (ifade == 0 ? 1 : min(1, (kelapsed - isilent) / ifade)))
  kpitchdepth = max(ipitchdepth * kdepth, kpitch2 * ipitchsens / giDx7ControllerPitchScale)
  kam = max(min(giDx7DeepestAm, iampdepth * kdepth * (1 - kwave)), \
      kamp2 * (1 - kwave) / giDx7ControllerAmpScale, kfloor)
  xout kpitchdepth * (kwave - 0.5), kam
endop
