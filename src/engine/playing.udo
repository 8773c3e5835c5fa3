; playing.udo: A note each control period: its key (mono mode, portamento), its release
; and its end.
;
;   khigh Dx7HighestKey ibase, know
;   kspeed Dx7GlideSpeed ktime, igliss, ksteps
;   kkey, kup, kover, kmoved, kbase Dx7Playing islot, iat, iid, ikey, ifrom, irole, krelease,
;       ksteps, kdone
;   kkey, kup, kover, kmoved, kbase Dx7PlayingNative islot, iat, iid, ikey, ifrom, irole,
;       krelease, ksteps, kdone, igliss, kPlaying[], kKeyOffs[], kControls[], ksounding
;   iphase Dx7StartPhase iat, irole, iop, iscore

; The highest key held (MIDI) among the live notes of the playing state
; at ibase at control period know; -1 when none is held.
opcode Dx7HighestKey, k, ik
  ibase, know xin
  khigh = -1
  kn = 0
  while kn < giDx7Notes do
    kat = $Dx7NoteAt(ibase'kn)
    if $Dx7Live(gkDx7Playing[kat + giDx7IdAt]'gkDx7Playing[kat + giDx7RanAt]'know) && \
        gkDx7Playing[kat + giDx7UpAt] == 0 then
      khigh = max(khigh, gkDx7Playing[kat + giDx7KeyAt])
    endif
    kn += 1
  od
  xout khigh
endop

; How far the portamento moves in ksteps steps of the controls at the
; time ktime 0..127 (semitones; with glissando, igliss 1, at its own rate):
; its rate is 2 ^ (giDx7PortaSlope ktime) times its rate at time 0.
opcode Dx7GlideSpeed, k, kik
  ktime, igliss, ksteps xin
  xout (igliss == 1 ? giDx7GlissRate : giDx7PortaRate) * 2 ^ (giDx7PortaSlope * ktime) * \
      giDx7Block * ksteps
endop

; Each control period of a note of the instrument in slot islot that
; Dx7Claim began
; (at iat, note iid, on key ikey, gliding from ifrom, doing irole), with
; krelease 1 once its key is up (Csound's release, which the sustain pedal
; holds back), ksteps steps of the controls' clock and kdone 1 once it has
; fallen silent for good. Returns the key it sounds (MIDI; between keys
; while the portamento glides), 1 once its envelopes release, 1 from
; when it is silent for good (another note took it over, it has died
; away, or it held its key for another until the key went up), 1 when
; it moves to another key in mono mode, legato, and the key it sounds on
; or glides to (MIDI).
opcode Dx7Playing, kkkkk, iiiiiikkk
  islot, iat, iid, ikey, ifrom, irole, krelease, ksteps, kdone xin
  kgoto set              ; (init-time calls: see constants.udo)
  Dx7LimitSettings
set:
  ibase = $Dx7StateOf(islot)
  igliss = giDx7Glissando
  kkey init ifrom         ; where the portamento has got to
  ktarget init ikey
  kover init 0
  ksounds = kkey          ; a step sounds where the glide stands as it begins
  kup = krelease
  kmoved = 0
  if irole == giDx7Score then
    ; the instrument's sustain from the score holds the key up from 64 on
    isustain = $Dx7ControlsOf(islot) + giDx7ScoreSustainAt
    kpedalled init 0     ; 1 once the key is up and the pedal has let it go
    kpedalled = krelease == 1 && \
        (kpedalled == 1 || gkDx7ScoreControls[isustain] < giDx7SwitchOn) ? 1 : 0
    kup = kpedalled
  endif
  if irole == giDx7Poly then
    ; a DX7 holds a key let go under the pedal from 64 on, Csound from 1 on:
    ; below 64 the note releases once its key is up
    iplayed = i(gkDx7Playing, iat + giDx7PlayedAt)
    iordinal = i(gkDx7Playing, iat + giDx7OrdinalAt)
    kletgo init 0
    if ksteps > 0 && kletgo == 0 then
      if gkDx7KeyOffs[iplayed] >= iordinal then
        kletgo = round(midictrl:k(giDx7SustainPedal)) < giDx7SwitchOn ? 1 : 0
      endif
    endif
    kup = max(krelease, kletgo)
  endif
  if irole == giDx7Score || kover == 1 kgoto played
  if gkDx7Playing[iat + giDx7IdAt] != iid || kdone == 1 || \
      (irole == giDx7MonoSounding && gkDx7Playing[ibase + giDx7SoundingAt] != iat + 1) || \
      (irole == giDx7Holds && krelease == 1) then
    kover = 1
    kgoto played
  endif
  know = timek:k()
  gkDx7Playing[iat + giDx7RanAt] = know
  gkDx7Playing[iat + giDx7UpAt] = krelease
  gkDx7Sounding += 1
  if irole == giDx7MonoSounding then
    ; the note follows the highest key held
    khigh Dx7HighestKey ibase, know
    kup = khigh < 0 ? 1 : 0
    kmoved = khigh >= 0 && khigh != ktarget ? 1 : 0
    ktarget = khigh < 0 ? ktarget : khigh
  endif
  ; portamento: from the last key played towards this note's own, at the
  ; rate its time sets (semitones a second)
  ktime = round(midictrl:k(giDx7PortaTimeControl))
  kswitch = round(midictrl:k(giDx7PortaSwitch))
  if kswitch >= giDx7SwitchOn && ktime > 0 then
    kspeed Dx7GlideSpeed ktime, igliss, ksteps
    kkey = ktarget > kkey ? min(ktarget, kkey + kspeed) : max(ktarget, kkey - kspeed)
  else
    kkey = ktarget
    ksounds = kkey
  endif
played:
  ; glissando: the semitone at or below the glide
  xout igliss == 0 ? ksounds : floor(ksounds), kup, kover, kmoved, ktarget
endop

; The phase (cycles) that oscillator iop (1..6) of a note from Dx7Claim
; starts from: its place's, or for a note from a score iscore.
opcode Dx7StartPhase, i, iiii
  iat, irole, iop, iscore xin
  xout irole == giDx7Score ? iscore : i(gkDx7Playing, iat + giDx7PhaseAt + iop - 1)
endop

; Dx7Playing's work through the native engine, given the playing state
; (gkDx7Playing), each channel's key-offs (gkDx7KeyOffs), the controls from
; a score (gkDx7ScoreControls), gkDx7Sounding and the glissando setting
; themselves: an array passed to a native opcode is the array, where one
; passed to an opcode of the orchestra's is copied in and out each period.
; Dx7Note calls it in place of Dx7Playing when the native engine plays
; (giDx7Native 1); this definition, Dx7Playing's in pure Csound, lets an
; orchestra compile without the plugin.
opcode Dx7PlayingNative, kkkkk, iiiiiikkkik[]k[]k[]k
  islot, iat, iid, ikey, ifrom, irole, krelease, ksteps, kdone, igliss, kPlaying[], kKeyOffs[], \
      kControls[], ksounding xin
  kkey, kup, kover, kmoved, kbase Dx7Playing islot, iat, iid, ikey, ifrom, irole, krelease, ksteps, \
      kdone
  xout kkey, kup, kover, kmoved, kbase
endop
