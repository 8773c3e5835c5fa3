; programs.udo: MIDI programs and banks, the keys of each channel as played, and the
; settings and routes set as the performance starts.
;
;   ivoice Dx7ProgramVoice ibank, ipgm
;   Dx7SelectBank ichannel, ibank
;   i "Dx7Bank" 0 0 CHANNEL BANK   (instr Dx7Bank)
;   i "Dx7Program" 0 0 CHANNEL BANK PROGRAM   (instr Dx7Program)
;   instr Dx7Keys, instr Dx7Functions (always on)

; The keys of the 16 MIDI channels as they are played, whatever the
; sustain pedal holds: for key k of channel c, at 128 (c - 1) + k, how
; many notes have begun on it (each note counts itself as it begins) and
; how many note-offs have come for them. A key's notes and note-offs pair
; in order, as Csound pairs them: its nth note-off ends its nth note,
; whether it comes before or after the next note-on at the same moment.
; Csound keeps a note that the pedal sustains as if its key were down
; until the pedal lifts; the instrument counts the key as up from its
; note-off, for the notes it takes over and the LFO it starts again.
gkDx7KeyOns[] init 16 * 128
gkDx7KeyOffs[] init 16 * 128

; Programs and banks. Csound's own program changes are off: they would
; route a channel to instrument N + 1 for a program with no voice (one of
; these instruments, say) and replace a piece's own massign. The
; orchestra routes instead each channel that the piece did not route with
; massign (Dx7Functions tells them apart as the performance starts): it
; plays program 0 of the first bank included until a program change picks
; another. A bank's programs 0..31 are its voices 1..32; bank select
; (CC 0 and CC 32: bank 128 CC0 + CC32) picks among the banks included, in
; the order they were, and programs 32..63 play the bank after it, 64..95
; the one after that, as a DX7 plays 33..64 from its cartridge. A program
; with no voice leaves the channel on the voice it had.
pgmassign 0, 0
giDx7Banks init 0             ; the banks included so far
giDx7RoutedMark = 119         ; the controller that shows a piece's massign
gkDx7BankSelect[] init 16 * 2 ; each channel's CC 0 and CC 32
gkDx7OwnChannel[] init 16     ; 1: the orchestra routes the channel
gkDx7ChannelVoice[] init 16   ; the instrument it routed each to
giDx7StartProgram init 0      ; the program 0..127 its channels start on

; The instrument (a number; 0 none) that plays program ipgm 0..127 from
; bank ibank: voice ipgm % 32 + 1 of bank ibank + int(ipgm / 32). Each
; bank's orchestra records its voices in the channels "Dx7Program.B.P".
opcode Dx7ProgramVoice, i, ii
  ibank, ipgm xin
  xout chnget:i(sprintf("Dx7Program.%d.%d", ibank + int(ipgm / 32), ipgm % 32))
endop

; The programs of channel ichannel pointed at the voices of bank ibank.
opcode Dx7SelectBank, 0, ii
  ichannel, ibank xin
  ipgm = 0
  while ipgm < 128 do
    pgmassign ipgm + 1, Dx7ProgramVoice(ibank, ipgm), ichannel  ; (0: ignored)
    ipgm += 1
  od
endop

; A bank selected on channel p4: bank p5 from its next program change on.
instr Dx7Bank
  Dx7SelectBank p4, p5
endin

; Program p6 of bank p5 on channel p4, once more after Csound's own
; change: a bank select at the program change's moment came after it. A
; program with no voice there leaves the channel on the voice it had.
instr Dx7Program
  ivoice Dx7ProgramVoice p5, p6
  ivoice = ivoice > 0 ? ivoice : i(gkDx7ChannelVoice, p4 - 1)
  if ivoice > 0 then
    massign p4, ivoice, 0
    gkDx7ChannelVoice[p4 - 1] init ivoice
  endif
endin

instr Dx7Keys
  gkDx7InOrder = 0       ; (one after another at any -j)
next:                    ; every message of the period
  kstatus, kchannel, kkey, kvelocity midiin
  if kstatus == 128 || (kstatus == 144 && kvelocity == 0) then
    kplayed = (kchannel - 1) * 128 + kkey
    ; (the note-off of a note that no voice played ends none of theirs)
    gkDx7KeyOffs[kplayed] = min(gkDx7KeyOffs[kplayed] + 1, gkDx7KeyOns[kplayed])
  endif
  if kstatus != 0 && gkDx7OwnChannel[max(0, kchannel - 1)] == 1 then
    kbankat = (kchannel - 1) * 2
    if kstatus == 176 && (kkey == 0 || kkey == 32) then
      gkDx7BankSelect[kbankat + (kkey == 0 ? 0 : 1)] = kvelocity
      event "i", "Dx7Bank", 0, 0, kchannel, \
          gkDx7BankSelect[kbankat] * 128 + gkDx7BankSelect[kbankat + 1]
    elseif kstatus == 192 then
      event "i", "Dx7Program", 0, 0, kchannel, \
          gkDx7BankSelect[kbankat] * 128 + gkDx7BankSelect[kbankat + 1], kkey
    endif
  endif
  if kstatus != 0 kgoto next
endin
alwayson "Dx7Keys"

; Limits the function settings once, when the performance starts, and sets
; every channel's portamento time (CC 5) and switch (CC 65) from
; giDx7PortaTime, which a MIDI file's controllers then change.
instr Dx7Functions
  Dx7LimitSettings
  if giDx7PortaTime > 0 then
    ichannel = 1
    while ichannel <= 16 do
      initc7 ichannel, giDx7PortaTimeControl, giDx7PortaTime / 127
      initc7 ichannel, giDx7PortaSwitch, 1
      ichannel += 1
    od
  endif
  ; A channel that the piece routed has lost the mark that the header set
  ; on it (massign resets a channel's controllers): the orchestra routes
  ; the others, each to program giDx7StartProgram of the first bank.
  ichannel = 1
  while ichannel <= 16 do
    iown = ctrl7(ichannel, giDx7RoutedMark, 0, 1) > 0.5 ? 1 : 0
    initc7 ichannel, giDx7RoutedMark, 0
    gkDx7OwnChannel[ichannel - 1] init iown
    if iown == 1 then
      Dx7SelectBank ichannel, 0
      ivoice Dx7ProgramVoice 0, limit(int(giDx7StartProgram), 0, 127)
      if ivoice > 0 then
        massign ichannel, ivoice, 0
        gkDx7ChannelVoice[ichannel - 1] init ivoice
      endif
    endif
    ichannel += 1
  od
  turnoff
endin
alwayson "Dx7Functions"
