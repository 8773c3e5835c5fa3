; notes.udo: The playing state of an instrument's notes, and how a note begins: the
; place it takes, its phases, its role in mono mode.
;
;   iup Dx7KeyIsUp iat
;   ichosen, irank, iheld Dx7ChooseNote ibase, ikey, inow
;   Dx7StartPhases ibase, ichosen, irank, ikey, inow, iVoice[]
;   irole Dx7MonoRole iinst, ibase, ichosen, iheld
;   iat, iid, ilfostart, ifrom, irole Dx7Claim iinst, islot, ikey, iVoice[]
;   $Dx7StateOf(slot)   $Dx7NoteAt(base'n)   $Dx7Live(id'ran'now)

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
; Where the playing state of the instrument in a slot begins, where note n
; (0..giDx7Notes - 1) of a state that begins at base does, and whether a
; note (its id, the control period it last sounded in, and the period now)
; is live: it has begun and sounded in this period or the one before.
#define Dx7StateOf(slot) #($slot * giDx7StateSize)#
#define Dx7NoteAt(base'n) #($base + giDx7NotesAt + $n * giDx7NoteSize)#
#define Dx7Live(id'ran'now) #($id > 0 && $ran >= $now - 1)#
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

; The place a note from MIDI on key ikey takes among the notes of the
; playing state at ibase (Dx7StateOf), at control period inow: the first
; that has ended, else one whose key is up (on the same key first), else
; one held (the same key first), the oldest of equals. Returns the place,
; its rank (0: it had ended, 1..2 its key was up, 3..4 held) and how many
; of the notes are held.
opcode Dx7ChooseNote, iii, iii
  ibase, ikey, inow xin
  iheld = 0
  ichosen = $Dx7NoteAt(ibase'0)
  irank = 5              ; (past every rank)
  iorder = 0
  inote = 0
  while inote < giDx7Notes do
    iat = $Dx7NoteAt(ibase'inote)
    iid = i(gkDx7Playing, iat + giDx7IdAt)
    ilive = $Dx7Live(iid'i(gkDx7Playing, iat + giDx7RanAt)'inow) ? 1 : 0
    iup Dx7KeyIsUp iat
    iother = i(gkDx7Playing, iat + giDx7KeyAt) == ikey ? 0 : 1
    iheld += ilive == 1 && iup == 0 ? 1 : 0
    inoterank = ilive == 0 ? 0 : (iup == 1 ? 1 + iother : 3 + iother)
    if inoterank < irank || (inoterank == irank && iid < iorder) then
      irank = inoterank
      ichosen = iat
      iorder = iid
    endif
    inote += 1
  od
  xout ichosen, irank, iheld
endop

; The phases the oscillators of a note that takes place ichosen (of rank
; irank, Dx7ChooseNote) start from, into its place: where those of the
; note it takes the place of stopped, or of the first note still sounding
; on its key ikey in the instrument's order (the state at ibase, at period
; inow), or 0 when the voice (iVoice) syncs them and no sounding note is
; taken over.
opcode Dx7StartPhases, 0, iiiiii[]
  ibase, ichosen, irank, ikey, inow, iVoice[] xin
  isync Dx7Value iVoice, giDx7OscSync, 0, 1
  isame = -1             ; a note sounding on the same key
  if irank == 0 then
    inote = 0
    while inote < giDx7Notes do
      iat = $Dx7NoteAt(ibase'inote)
      if isame < 0 && iat != ichosen && \
          $Dx7Live(i(gkDx7Playing, iat + giDx7IdAt)'i(gkDx7Playing, iat + giDx7RanAt)'inow) && \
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
endop

; In mono mode, what a note of instrument iinst that took place ichosen of
; the state at ibase does, iheld notes held: with others held and a note
; sounding it only holds its key for that one (giDx7Holds); otherwise it
; is the note sounding (giDx7MonoSounding), takes over the oscillators of
; the one that sounded, and every other note of the instrument ends.
opcode Dx7MonoRole, i, iiii
  iinst, ibase, ichosen, iheld xin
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
  xout irole
endop

; A note of instrument iinst, its playing state in slot islot, begins on
; key ikey (MIDI). From MIDI, it takes one of the instrument's notes
; (Dx7ChooseNote), its oscillators start as Dx7StartPhases says, and the
; instrument's LFO restarts when no other key is held; in mono mode it may
; only hold its key for another (Dx7MonoRole). Returns the note's place in
; gkDx7Playing, which note it is there, when the instrument's LFO started
; (s; -1: with the note), the key it glides from (the last one played) and
; what it does (giDx7Holds .. giDx7MonoSounding).
opcode Dx7Claim, iiiii, iiii[]
  iinst, islot, ikey, iVoice[] xin
  Dx7LimitSettings
  ichosen = 0            ; what a score note returns
  ibegun = 0
  ilfo = -1
  ifrom = ikey
  irole = giDx7Score
  if midichn() == 0 goto done
  ibase = $Dx7StateOf(islot)
  inow timek
  ichosen, irank, iheld Dx7ChooseNote ibase, ikey, inow
  Dx7StartPhases ibase, ichosen, irank, ikey, inow, iVoice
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
  if giDx7Mono == 1 then
    irole Dx7MonoRole iinst, ibase, ichosen, iheld
  endif
done:
  xout ichosen, ibegun, ilfo, ifrom, irole
endop
