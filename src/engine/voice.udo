; voice.udo: What a voice's instrument calls around the wiring of its algorithm: the
; note's start and controls, its end and its length; and the end of a song.
;
;   irole, iat, kup, kover, ksound, kGain[], kFreq[], iTail[], iPhase[], iSilent[] Dx7Note
;       iinst, islot, iOps[], iVoice[], inote, kshift, ivelocity, kvelocity, ispeed, idelay,
;       ipmd, kdone
;   kdone, kend, irelease Dx7NoteEnd irole, iat, kup, kover, ksound, kFreq[], iPhase[],
;       iCarrierTail[], isustain
;   kdone, kend, irelease Dx7NoteEndNative irole, iat, kup, kover, ksound, kFreq[],
;       iPhase[], iCarrierTail[], isustain, kPlaying[], kControls[], iheld
;   iextra Dx7NoteTime irole, iscore
;   i "Dx7EndOfSong" START LENGTH   (instr Dx7EndOfSong)

; A note of instrument iinst (its p1), its playing state in slot islot,
; its voice in iOps and iVoice, on key inote (MIDI) moved by kshift
; octaves (a tied note's pitch from the key it began on), at velocity
; ivelocity 0..127 (kvelocity a tied note's), with the LFO's speed, delay
; and pitch depth (0..99) and kdone from Dx7NoteEnd: it begins as Dx7Claim says, then each control period plays
; its key, takes its channel's controls and moves the six operators a
; step of the controls when one begins. Returns what it does (giDx7Holds
; .. giDx7MonoSounding), its place in gkDx7Playing, kup 1 once its
; envelopes release, kover 1 once it is over (Dx7Playing), ksound 1 while
; it sounds this period (0: the instrument makes no sound), and the
; operators' outputs (Dx7Operators), their phases at the start as
; Dx7StartPhase gives them.
opcode Dx7Note, iikkkk[]k[]i[]i[]i[], iii[]i[]ikikiiik
  iinst, islot, iOps[], iVoice[], inote, kshift, ivelocity, kvelocity, ispeed, idelay, ipmd, \
      kdone xin
  kgoto begun            ; (init-time calls: see constants.udo)
  itune Dx7Tuning
  iat, iid, ilfostart, ifrom, irole Dx7Claim iinst, islot, inote, iVoice
begun:
  krelease release
  ksteps, kfrac Dx7Clock$DX7SCO_ENGINE.
  if giDx7Native == 1 then  ; the native engine's, given the playing state itself
    kkey, kup, kover, kmoved, kbase Dx7PlayingNative islot, iat, iid, inote, ifrom, irole, \
        krelease, ksteps, kdone, giDx7Glissando, gkDx7Playing, gkDx7KeyOffs, gkDx7ScoreControls, \
        gkDx7Sounding
  else
    kkey, kup, kover, kmoved, kbase Dx7Playing islot, iat, iid, inote, ifrom, irole, krelease, \
        ksteps, kdone
  endif
  ksound = 0
  if irole == giDx7Holds || kover == 1 || kdone == 1 kgoto quiet
  ; the controls move in steps: between them only the sound is made
  if ksteps > 0 || kmoved == 1 then
    if giDx7Native == 1 then  ; the native engine's, given the controls and settings
      kbend, kpitch2, kamp2, kfloor Dx7ControlsNative islot, gkDx7ScoreControls, \
          gkDx7PressureHeard, giDx7BendRange, giDx7BendStep, giDx7WheelRange, giDx7WheelAssign, \
          giDx7FootRange, giDx7FootAssign, giDx7BreathRange, giDx7BreathAssign, \
          giDx7PressureRange, giDx7PressureAssign
    else
      kbend, kpitch2, kamp2, kfloor Dx7Controls islot
    endif
    kenvelope Dx7PitchEnvelope$DX7SCO_ENGINE. iVoice, kup, ksteps, kmoved
    klfostart = -1           ; when the instrument's LFO last started, from MIDI
    if midichn() > 0 then
      klfostart = gkDx7Playing[$Dx7StateOf(islot) + giDx7LfoStartAt]
    endif
    klfo, kam Dx7Lfo$DX7SCO_ENGINE. ispeed, idelay, ipmd, iVoice, ksteps, kpitch2, kamp2, kfloor, ilfostart, \
        klfostart
    kpitch = kenvelope + klfo + kbend + (kkey - kbase) / 12 + kshift + itune
    kall = kbend + itune     ; for fixed-frequency operators too
  endif
  kGain[], kFreq[], iTail[], iPhase[], iSilent[] Dx7Operators$DX7SCO_ENGINE. iOps, iVoice, inote, ivelocity, \
      kup, kpitch, kam, ksteps, kfrac, kall, kvelocity, kbase
  ksound = 1
quiet:
  kgoto phased
  ; from MIDI, the oscillators start where the note's place says
  iop = 0
  while iop < 6 do
    iPhase[iop] = Dx7StartPhase(iat, irole, iop + 1, iPhase[iop])
    iop += 1
  od
phased:
  xout irole, iat, kup, kover, ksound, kGain, kFreq, iTail, iPhase, iSilent
endop

; The end of each control period of a note from Dx7Note (irole, iat, kup,
; kover, ksound): while it sounds, keeps the
; phases of its six oscillators (at kFreq Hz, from iPhase) in its place,
; for the note that comes after it there. A note taken over ends; one
; that sounds in mono mode may outlast its key while others are held, and
; goes quiet once its release has died away: such a note has no end of its
; own (giDx7Forever), so once it is silent for good its instrument ends it
; (kend 1, once: turnoff2 of the instrument's oldest note, which is this
; one, as those before it have ended; turnoff cannot end a note whose
; release has begun, and turnoff2 of the note an opcode runs in breaks
; it), or the piece would go on for as long after its score (a note that
; only holds its key ends with its key). With isustain the slot of its
; instrument plus 1 (0: none), a note from a score may last giDx7PedalHold
; longer for the sustain from the score: when the sustain goes down before
; its key is up, kend is 2 once, and the instrument raises its xtratim
; (Csound fixes a note's end as its release begins); it stops computing
; once its release has died away. The release lasts until the slowest of
; the carriers' iCarrierTail has fallen silent (s; -1 when one of them sustains after
; the key is up). Returns kdone 1 once the note is silent for good, kend
; (1: end it as the oldest of its instrument, 2: raise its xtratim, 3: end
; it, taken over) and the release (s, -1 for ever).
opcode Dx7NoteEnd, kki, iikkkk[]i[]i[]i
  irole, iat, kup, kover, ksound, kFreq[], iPhase[], iCarrierTail[], isustain xin
  if irole == giDx7Score goto kept
  kPhase[] init 6
  kPhase[0] init iPhase[0]
  kPhase[1] init iPhase[1]
  kPhase[2] init iPhase[2]
  kPhase[3] init iPhase[3]
  kPhase[4] init iPhase[4]
  kPhase[5] init iPhase[5]
  if ksound == 0 kgoto kept
  kPhase = frac(kPhase + kFreq * (ksmps / sr))
  iphases = iat + giDx7PhaseAt
  gkDx7Playing[iphases] = kPhase[0]
  gkDx7Playing[iphases + 1] = kPhase[1]
  gkDx7Playing[iphases + 2] = kPhase[2]
  gkDx7Playing[iphases + 3] = kPhase[3]
  gkDx7Playing[iphases + 4] = kPhase[4]
  gkDx7Playing[iphases + 5] = kPhase[5]
kept:
  ishortest minarray iCarrierTail
  ilongest maxarray iCarrierTail
  irelease = ishortest < 0 ? -1 : ilongest
  kdone init 0
  if irole == giDx7MonoSounding then
    kfading init 0  ; s since the envelopes released
    kfading += kup * ksmps / sr
    kdone = kfading > (irelease < 0 ? giDx7HeldRelease : irelease) ? 1 : 0
  endif
  ; taken over: nothing of it sounds again (one held ends with its release)
  kend = irole == giDx7Poly && kover == 1 ? 3 : 0
  if irole == giDx7MonoSounding && kdone == 1 then
    kended init 0
    if kended == 0 then
      kend = 1
    endif
    kended = 1
  endif
  if isustain > 0 && irole == giDx7Score then
    kreleased init 0  ; s since the envelopes released
    kreleased += kup * ksmps / sr
    kdone = kreleased > (irelease < 0 ? giDx7HeldRelease : irelease) ? 1 : 0
    ; the sustain goes down before the key is up: once, the note may last
    ; giDx7PedalHold longer (kend 2)
    kpedalled init 0
    islot = isustain - 1
    ipedal = $Dx7ControlsOf(islot) + giDx7ScoreSustainAt
    if kpedalled == 0 && kup == 0 && gkDx7ScoreControls[ipedal] >= giDx7SwitchOn then
      kpedalled = 1
      kend = 2
    endif
  endif
  xout kdone, kend, irelease
endop

; Dx7NoteEnd's work through the native engine, given the playing state
; (gkDx7Playing), the controls from a score (gkDx7ScoreControls) and
; giDx7HeldRelease themselves: an array passed to a native opcode is the
; array, where one passed to an opcode of the orchestra's is copied in and
; out each period. A voice calls it in place of Dx7NoteEnd when the native
; engine plays (giDx7Native 1); this definition, Dx7NoteEnd's in pure
; Csound, lets an orchestra compile without the plugin.
opcode Dx7NoteEndNative, kki, iikkkk[]i[]i[]ik[]k[]i
  irole, iat, kup, kover, ksound, kFreq[], iPhase[], iCarrierTail[], isustain, kPlaying[], \
      kControls[], iheld xin
  kdone, kend, irelease Dx7NoteEnd irole, iat, kup, kover, ksound, kFreq, iPhase, iCarrierTail, \
      isustain
  xout kdone, kend, irelease
endop

; How long a note of role irole (Dx7Note) lasts past its end, for its
; xtratim (s): none for one that holds its key for another, giDx7Forever
; for the note sounding in mono mode (it ends itself, Dx7NoteEnd), iscore
; for the others.
opcode Dx7NoteTime, i, ii
  irole, iscore xin
  xout irole == giDx7Holds ? 0 : (irole == giDx7MonoSounding ? giDx7Forever : iscore)
endop

; Ends the performance once every note from MIDI has died away: a score
; starts it where a MIDI file ends (i "Dx7EndOfSong" LENGTH 600). It
; releases the notes still held, then waits for the last release.
instr Dx7EndOfSong
  gkDx7InOrder = 0       ; (one after another at any -j)
  kfirst init 1
  if kfirst == 1 then
    kfirst = 0
    kslot = 0
    while kslot < giDx7Slots do
      kheld = 0
      kn = 0
      while kn < giDx7Notes do
        kat = $Dx7NoteAt($Dx7StateOf(kslot)'kn)
        kheld += $Dx7Live(gkDx7Playing[kat + giDx7IdAt]'gkDx7Playing[kat + giDx7RanAt]'timek:k()) \
            ? 1 : 0
        kn += 1
      od
      if kheld > 0 then
        turnoff2 gkDx7Playing[$Dx7StateOf(kslot) + giDx7MidiNumberAt], 0, 1
      endif
      kslot += 1
    od
  elseif gkDx7Sounding == 0 then
    event "e", 0, 0
  endif
  gkDx7Sounding = 0
endin
