; settings.udo: Playing from MIDI: the function settings and their limits.
;
;   ilimited Dx7Setting ivalue, idefault, ilo, ihi, Sname
;   Dx7LimitSettings

; Playing from MIDI. A note that MIDI starts follows its channel's pitch
; bend and controllers as the function settings below assign them; an
; instrument sounds at most giDx7Notes of them at once, shares one LFO
; among them and, in mono mode, sounds one note that follows the highest
; key held. Notes from a score play as they are written.

; The function settings of the instrument (not part of a voice), for a
; piece to set after its #include; Dx7LimitSettings limits them to their
; ranges once, when the performance starts (instrument Dx7Functions) or
; when the first note does, whichever comes first: a score's note at 0
; begins before the instruments that always run.
giDx7BendRange init 2       ; pitch bend up and down, semitones 0..12
giDx7BendStep init 0        ; 0..12 semitones a step of the bend (0: continuous)
giDx7Mono init 0            ; 1: one note at a time, legato
giDx7PortaTime init 0       ; portamento time 0..127 (0: off), as CC 5 sets it
giDx7Glissando init 0       ; 1: the portamento moves in semitones
giDx7WheelRange init 99     ; each controller's range 0..99, and what it is
giDx7WheelAssign init 1     ; assigned to: 1 pitch + 2 amplitude + 4 EG bias
giDx7FootRange init 99
giDx7FootAssign init 0
giDx7BreathRange init 99
giDx7BreathAssign init 0
giDx7PressureRange init 99
giDx7PressureAssign init 0
giDx7BendSteps = 8192       ; the pitch bend's steps down from the middle,
giDx7BendTop = 8191         ; and up to its top
giDx7BiasSteps = 128        ; the EG bias's steps (0..127 of the controller)
giDx7PortaTimeControl = 5   ; the MIDI controllers of the portamento's time,
giDx7SustainPedal = 64      ; the sustain pedal
giDx7PortaSwitch = 65       ; and the portamento's switch
giDx7PortaRate = 2100       ; semitones a second of the portamento at time 0,
giDx7GlissRate = 1300       ; and of the glissando
giDx7PortaSlope = -0.062    ; octaves its rate moves by a step of the time

; One function setting, limited to ilo..ihi (a whole number); a value out
; of range, or not a number, gives one warning.
opcode Dx7Setting, i, iiiiS
  ivalue, idefault, ilo, ihi, Sname xin
  ilimited = ivalue == ivalue ? limit(int(ivalue), ilo, ihi) : idefault
  if ilimited != ivalue then
    printf_i "WARNING: %s = %g is out of its range %d..%d: %d is used\n", 1, Sname, ivalue, \
        ilo, ihi, ilimited
  endif
  xout ilimited
endop

giDx7SettingsLimited init 0 ; 1 once Dx7LimitSettings has run

; Limits the function settings to their ranges, the first time it runs.
opcode Dx7LimitSettings, 0, 0
  if giDx7SettingsLimited == 1 goto done
  giDx7SettingsLimited = 1
  giDx7BendRange Dx7Setting giDx7BendRange, 2, 0, 12, "giDx7BendRange"
  giDx7BendStep Dx7Setting giDx7BendStep, 0, 0, 12, "giDx7BendStep"
  giDx7Mono Dx7Setting giDx7Mono, 0, 0, 1, "giDx7Mono"
  giDx7PortaTime Dx7Setting giDx7PortaTime, 0, 0, 127, "giDx7PortaTime"
  giDx7Glissando Dx7Setting giDx7Glissando, 0, 0, 1, "giDx7Glissando"
  giDx7WheelRange Dx7Setting giDx7WheelRange, 99, 0, 99, "giDx7WheelRange"
  giDx7WheelAssign Dx7Setting giDx7WheelAssign, 1, 0, 7, "giDx7WheelAssign"
  giDx7FootRange Dx7Setting giDx7FootRange, 99, 0, 99, "giDx7FootRange"
  giDx7FootAssign Dx7Setting giDx7FootAssign, 0, 0, 7, "giDx7FootAssign"
  giDx7BreathRange Dx7Setting giDx7BreathRange, 99, 0, 99, "giDx7BreathRange"
  giDx7BreathAssign Dx7Setting giDx7BreathAssign, 0, 0, 7, "giDx7BreathAssign"
  giDx7PressureRange Dx7Setting giDx7PressureRange, 99, 0, 99, "giDx7PressureRange"
  giDx7PressureAssign Dx7Setting giDx7PressureAssign, 0, 0, 7, "giDx7PressureAssign"
done:
endop
