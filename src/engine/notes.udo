giDx7Notes = 16             ; notes an instrument sounds at once
giDx7Forever = 3600         ; s: how long a note in mono mode may last after its
                            ; key is up (it falls silent long before)
; Each instrument of an orchestra has a playing state of its own, in its
; slot 0, 1, ... (an instrument with a name and a number has one for both).
; The orchestra takes the slots as it defines its instruments, counting
; them in giDx7Slots, records which instrument has which in the channel
; "Dx7Slot.N" (N the instrument's number; the slot plus 1, 0 none) and
; then sizes the states to the slots taken so far, before any note plays.
giDx7Slots init 0
; An instrument's playing state: when its LFO started (s), the last key
; played (0..127, plus 1; 0 none), the notes begun, the note sounding in
; mono mode (its place, plus 1; 0 none), the instrument number its notes
; from MIDI play (0 none yet), then giDx7Notes notes of
; giDx7NoteSize values.
giDx7LfoStartAt = 0
giDx7LastKeyAt = 1
giDx7BegunAt = 2
giDx7SoundingAt = 3
giDx7MidiNumberAt = 4
giDx7NotesAt = 5
; A note's values: which note it is (1, 2, ... in the order they began;
; 0 none), its key, 1 once Csound releases it (the sustain pedal holds
; that back), the control period it last sounded in, the phases of its
; six oscillators then (cycles), where the next note it makes way for
; starts them unless the voice syncs them, its channel's key as played
; and which of that key's notes it is (see gkDx7KeyOns).
giDx7IdAt = 0
giDx7KeyAt = 1
giDx7UpAt = 2
giDx7RanAt = 3
giDx7PhaseAt = 4
giDx7PlayedAt = 10
giDx7OrdinalAt = 11
giDx7NoteSize = 12
giDx7StateSize = giDx7NotesAt + giDx7Notes * giDx7NoteSize
gkDx7Playing[] init giDx7StateSize
gkDx7Sounding init 0        ; notes from MIDI that sounded in the last period

; Whether a note's key is up at init (1) or held (0): Csound has released
; it, or its key was let go after it began, under the sustain pedal.
opcode Dx7KeyIsUp, i, i
  iat xin
  iup = i(gkDx7Playing, iat + giDx7UpAt)
  iplayed = i(gkDx7Playing, iat + giDx7PlayedAt)
  xout iup == 1 || i(gkDx7KeyOffs, iplayed) >= i(gkDx7Playing, iat + giDx7OrdinalAt) ? 1 : 0
endop

; What a note does (Dx7Claim): holds its key for the note sounding (mono),
; sounds among others, sounds as a score note, or is the note sounding in
; mono mode.
giDx7Holds = 0
giDx7Poly = 1
giDx7Score = 2
giDx7MonoSounding = 3

; A note of instrument iinst, its playing state in slot islot, begins on
; key ikey (MIDI). From MIDI, it takes
; one of the instrument's notes: the first that has ended, else one whose
; key is up (on the same key first), else one held (the same key first),
; the oldest of equals; the instrument's LFO restarts when no other key is
; held. In mono mode a key played while others are held only holds its key
; for the note sounding, which follows the highest key held; one played
; with none held begins the note anew, and every other note of the
; instrument ends. Its oscillators start where those of the note it
; takes the place of stopped, or of the first note still sounding on its
; key in the instrument's order, or at 0 when the voice syncs them (and no
; sounding note is taken over); Dx7Phases keeps them. Returns the note's place in gkDx7Playing, which note it
; is there, when the instrument's LFO started (s; -1: with the note), the
; key it glides from (the last one played) and what it does (giDx7Holds ..
; giDx7MonoSounding).
opcode Dx7Claim, iiiii, iiii[]
  iinst, islot, ikey, iVoice[] xin
  ichosen = 0            ; what a score note returns
  ibegun = 0
  ilfo = -1
  ifrom = ikey
  irole = giDx7Score
  if midichn() == 0 goto done
  ibase = islot * giDx7StateSize
  inow timek
  iheld = 0
  ichosen = ibase + giDx7NotesAt
  irank = 5
  iorder = 0
  inote = 0
  while inote < giDx7Notes do
    iat = ibase + giDx7NotesAt + inote * giDx7NoteSize
    iid = i(gkDx7Playing, iat + giDx7IdAt)
    ilive = iid > 0 && i(gkDx7Playing, iat + giDx7RanAt) >= inow - 1 ? 1 : 0
    iup Dx7KeyIsUp iat
    iother = i(gkDx7Playing, iat + giDx7KeyAt) == ikey ? 0 : 1
    iheld += ilive == 1 && iup == 0 ? 1 : 0
    ir = ilive == 0 ? 0 : (iup == 1 ? 1 + iother : 3 + iother)
    if ir < irank || (ir == irank && iid < iorder) then
      irank = ir
      ichosen = iat
      iorder = iid
    endif
    inote += 1
  od
  ; the phases the note starts from, into its place
  isync Dx7Value iVoice, giDx7OscSync, 0, 1
  isame = -1             ; a note sounding on the same key
  if irank == 0 then
    inote = 0
    while inote < giDx7Notes do
      iat = ibase + giDx7NotesAt + inote * giDx7NoteSize
      if isame < 0 && iat != ichosen && i(gkDx7Playing, iat + giDx7IdAt) > 0 && \
          i(gkDx7Playing, iat + giDx7RanAt) >= inow - 1 && \
          i(gkDx7Playing, iat + giDx7KeyAt) == ikey then
        isame = iat      ; the first in the instrument's order
      endif
      inote += 1
    od
  endif
  iop = 0
  while iop < 6 do
    iphase = i(gkDx7Playing, ichosen + giDx7PhaseAt + iop)  ; where it stopped
    iphase = isame >= 0 && isync == 0 ? i(gkDx7Playing, isame + giDx7PhaseAt + iop) : iphase
    iphase = isync == 1 && irank == 0 ? 0 : iphase
    gkDx7Playing[ichosen + giDx7PhaseAt + iop] init iphase
    iop += 1
  od
  if iheld == 0 then
    gkDx7Playing[ibase + giDx7LfoStartAt] init times:i()
  endif
  ilfo = i(gkDx7Playing, ibase + giDx7LfoStartAt)
  ilast = i(gkDx7Playing, ibase + giDx7LastKeyAt) - 1
  ifrom = ilast < 0 ? ikey : ilast
  gkDx7Playing[ibase + giDx7LastKeyAt] init ikey + 1
  gkDx7Playing[ibase + giDx7MidiNumberAt] init int(iinst)
  ibegun = i(gkDx7Playing, ibase + giDx7BegunAt) + 1
  gkDx7Playing[ibase + giDx7BegunAt] init ibegun
  gkDx7Playing[ichosen + giDx7IdAt] init ibegun
  gkDx7Playing[ichosen + giDx7KeyAt] init ikey
  gkDx7Playing[ichosen + giDx7UpAt] init 0
  gkDx7Playing[ichosen + giDx7RanAt] init inow
  iplayed = (midichn() - 1) * 128 + notnum()
  iordinal = i(gkDx7KeyOns, iplayed) + 1  ; which of its key's notes this is
  gkDx7KeyOns[iplayed] init iordinal
  gkDx7Playing[ichosen + giDx7PlayedAt] init iplayed
  gkDx7Playing[ichosen + giDx7OrdinalAt] init iordinal
  irole = giDx7Poly
  if limit(int(giDx7Mono), 0, 1) == 1 then
    isounding = i(gkDx7Playing, ibase + giDx7SoundingAt) - 1
    if iheld > 0 && isounding >= 0 then
      irole = giDx7Holds
    else
      irole = giDx7MonoSounding
      gkDx7Playing[ibase + giDx7SoundingAt] init ichosen + 1
      ; it takes over the sounding note's oscillators
      if isounding >= 0 && isounding != ichosen then
        iop = 0
        while iop < 6 do
          gkDx7Playing[ichosen + giDx7PhaseAt + iop] init \
              i(gkDx7Playing, isounding + giDx7PhaseAt + iop)
          iop += 1
        od
      endif
      ; no key is held: the instrument's other notes have fallen silent or
      ; give way to this one (Csound counts this one too, the newest)
      iothers = active:i(int(iinst)) - 1
      while iothers > 0 do
        turnoff2_i int(iinst), 1, 0
        iothers -= 1
      od
    endif
  endif
done:
  xout ichosen, ibegun, ilfo, ifrom, irole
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
  ibase = islot * giDx7StateSize
  igliss = limit(int(giDx7Glissando), 0, 1)
  kkey init ifrom         ; where the portamento has got to
  ktarget init ikey
  kover init 0
  ksounds = kkey          ; a step sounds where the glide stands as it begins
  kup = krelease
  kmoved = 0
  if irole == giDx7Score then
    ; the instrument's sustain from the score holds the key up from 64 on
    isustain = ibase / giDx7StateSize * giDx7ScoreControlCount + giDx7ScoreSustainAt
    kpedalled init 0     ; 1 once the key is up and the pedal has let it go
    kpedalled = krelease == 1 && (kpedalled == 1 || gkDx7ScoreControls[isustain] < 64) \
        ? 1 : 0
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
        kletgo = round(midictrl:k(64)) < 64 ? 1 : 0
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
    khigh = -1
    kn = 0
    while kn < giDx7Notes do
      kat = ibase + giDx7NotesAt + kn * giDx7NoteSize
      if gkDx7Playing[kat + giDx7IdAt] > 0 && \
          gkDx7Playing[kat + giDx7RanAt] >= know - 1 && \
          gkDx7Playing[kat + giDx7UpAt] == 0 then
        khigh = max(khigh, gkDx7Playing[kat + giDx7KeyAt])
      endif
      kn += 1
    od
    kup = khigh < 0 ? 1 : 0
    kmoved = khigh >= 0 && khigh != ktarget ? 1 : 0
    ktarget = khigh < 0 ? ktarget : khigh
  endif
  ; portamento: from the last key played towards this note's own, at the
  ; rate its time sets (semitones a second)
  ktime = round(midictrl:k(5))
  kswitch = round(midictrl:k(65))
  if kswitch >= 64 && ktime > 0 then
    kspeed = (igliss == 1 ? 1300 : 2100) * 2 ^ (-0.062 * ktime) * giDx7Block * ksteps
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

; A note of instrument iinst (its p1), its playing state in slot islot,
; its voice in iOps and iVoice, on key inote (MIDI) moved by kshift
; octaves (a tied note's pitch from the key it began on), at velocity ivelocity 0..127 (kvelocity a tied note's), with
; the LFO's speed, delay and pitch depth (0..99) and kdone from
; Dx7NoteEnd: it begins as Dx7Claim says, then each control period plays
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
  itune Dx7Tuning
  krelease release
  ksteps, kfrac Dx7Clock
  iat, iid, ilfostart, ifrom, irole Dx7Claim iinst, islot, inote, iVoice
  kkey, kup, kover, kmoved, kbase Dx7Playing islot, iat, iid, inote, ifrom, irole, krelease, \
      ksteps, kdone
  ksound = 0
  if irole == giDx7Holds || kover == 1 || kdone == 1 kgoto quiet
  ; the controls move in steps: between them only the sound is made
  if ksteps > 0 || kmoved == 1 then
    kbend, kpitch2, kamp2, kfloor Dx7Controls islot
    kenvelope Dx7PitchEnvelope iVoice, kup, ksteps, kmoved
    klfostart = -1           ; when the instrument's LFO last started, from MIDI
    if midichn() > 0 then
      klfostart = gkDx7Playing[islot * giDx7StateSize + giDx7LfoStartAt]
    endif
    klfo, kam Dx7Lfo ispeed, idelay, ipmd, iVoice, ksteps, kpitch2, kamp2, kfloor, ilfostart, \
        klfostart
    kpitch = kenvelope + klfo + kbend + (kkey - kbase) / 12 + kshift + itune
    kall = kbend + itune     ; for fixed-frequency operators too
  endif
  kGain[], kFreq[], iTail[], iPhase[], iSilent[] Dx7Operators iOps, iVoice, inote, ivelocity, \
      kup, kpitch, kam, ksteps, kfrac, kall, kvelocity, kbase
  ksound = 1
quiet:
  ; from MIDI, the oscillators start where the note's place says
  iop = 0
  while iop < 6 do
    iPhase[iop] = Dx7StartPhase(iat, irole, iop + 1, iPhase[iop])
    iop += 1
  od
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
; only holds its key ends with its key). With isustain 1 a note from a score may last
; giDx7PedalHold longer for the sustain from the score (Csound cannot
; lengthen a note once it has begun), and stops computing once its release
; has died away. The release lasts until the slowest of the carriers'
; iCarrierTail has fallen silent (s; -1 when one of them sustains after
; the key is up). Returns kdone 1 once the note is silent for good, kend
; and the release (s, -1 for ever).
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
  if irole == giDx7Poly && kover == 1 then
    turnoff  ; taken over: nothing of it sounds again (one held ends with its release)
  endif
  if irole == giDx7MonoSounding then
    kfading init 0  ; s since the envelopes released
    kfading += kup * ksmps / sr
    kdone = kfading > (irelease < 0 ? giDx7HeldRelease : irelease) ? 1 : 0
  endif
  kend = 0
  if irole == giDx7MonoSounding && kdone == 1 then
    kended init 0
    if kended == 0 then
      kend = 1
    endif
    kended = 1
  endif
  if isustain == 1 && irole == giDx7Score then
    kreleased init 0  ; s since the envelopes released
    kreleased += kup * ksmps / sr
    kdone = kreleased > (irelease < 0 ? giDx7HeldRelease : irelease) ? 1 : 0
  endif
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
        kat = kslot * giDx7StateSize + giDx7NotesAt + kn * giDx7NoteSize
        kheld += gkDx7Playing[kat + giDx7IdAt] > 0 && \
            gkDx7Playing[kat + giDx7RanAt] >= timek:k() - 1 ? 1 : 0
        kn += 1
      od
      if kheld > 0 then
        turnoff2 gkDx7Playing[kslot * giDx7StateSize + giDx7MidiNumberAt], 0, 1
      endif
      kslot += 1
    od
  elseif gkDx7Sounding == 0 then
    event "e", 0, 0
  endif
  gkDx7Sounding = 0
endin
