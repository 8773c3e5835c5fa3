; Playing from MIDI. A note that MIDI starts follows its channel's pitch
; bend and controllers as the function settings below assign them; an
; instrument sounds at most giDx7Notes of them at once, shares one LFO
; among them and, in mono mode, sounds one note that follows the highest
; key held. Notes from a score play as they are written.

; The function settings of the instrument (not part of a voice), for a
; piece to set after its #include; instrument Dx7Functions limits them to
; their ranges when the performance starts.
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
