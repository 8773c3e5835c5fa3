; clock.udo: The controls' clock: steps of giDx7Block at any sr and ksmps.
;
;   ksteps, kfrac Dx7Clock
;   iksmps Dx7ControlKsmps

; The controls' clock: how many steps of giDx7Block begin in this control
; period (ksteps), and how far the latest one has gone by its end (kfrac,
; 0..1]. At 48 kHz with ksmps 64 a step is a control period.
opcode Dx7Clock$DX7SCO_ENGINE., kk, 0
  knext init 0           ; seconds from this period's start to the next step
  iperiod = ksmps / sr
  iclose = iperiod * (1 - 1e-9)  ; a step this near the end is at the end
  ksteps = 0
  while knext < iclose do
    knext += giDx7Block
    ksteps += 1
  od
  kfrac = (iperiod - (knext - giDx7Block)) / giDx7Block
  knext -= iperiod
  xout ksteps, kfrac
endop

; The control period, in samples, for an instrument's setksmps: the
; longest that divides the piece's ksmps and lasts no longer than a step of
; the controls. In a longer one the controls would move several steps at
; once, and a voice would sound otherwise at a large ksmps. (The loops of
; the orchestra's header use igoto: a while loop there warns.)
giDx7ControlKsmps = max(1, min(ksmps, int(giDx7Block * sr * (1 + 1e-9))))
dx7_control_ksmps:
  giDx7ControlKsmps -= ksmps % giDx7ControlKsmps == 0 ? 0 : 1
  if ksmps % giDx7ControlKsmps != 0 igoto dx7_control_ksmps
opcode Dx7ControlKsmps, i, 0
  xout giDx7ControlKsmps
endop
