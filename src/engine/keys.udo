; keys.udo: The key of a note, from its pitch and the voice's transpose, and the
; tuning.
;
;   ikey Dx7Pitch ipitch, iVoice[]
;   ikey Dx7Key ipitch, iVoice[]
;   ioctaves Dx7Tuning

; The key of a note as a MIDI number, with a fraction for a pitch between
; keys, from its pitch ipitch and the voice's transpose. Below 20, ipitch is
; octave.pitch class: 8.00 is middle C, 8.09 the A of Csound's A4, and the
; digits past the second decimal are fractions of a semitone (8.095 is a
; quarter tone above that A). From 20 on it is a frequency in Hz. The key
; counts semitones from A4 (key 69); Dx7Tuning turns A4 into the octaves
; every operator moves by.
opcode Dx7Pitch, i, ii[]
  ipitch, iVoice[] xin
  itranspose Dx7Value iVoice, giDx7Transpose, 0, 48
  if ipitch < 20 then
    isemitones = 100 * frac(ipitch)
    ; (8.09 is 8.0899999... in binary: a whole semitone stays whole)
    isemitones = abs(isemitones - round(isemitones)) < 1e-6 ? round(isemitones) : isemitones
    ikey = 12 * (int(ipitch) - 3) + isemitones
  else
    ikey = 69 + 12 * log2(ipitch / A4)
  endif
  xout limit(ikey + itranspose - 24, 0, 127)
endop

; The key of a note (MIDI, 0..127), as Dx7Pitch gives it, to the nearest key.
opcode Dx7Key, i, ii[]
  ipitch, iVoice[] xin
  xout round(Dx7Pitch(ipitch, iVoice))
endop

; Octaves that Csound's A4 moves every operator by, fixed ones too, from
; the instrument's 440 Hz.
opcode Dx7Tuning, i, 0
  xout log2(A4 / 440)
endop
