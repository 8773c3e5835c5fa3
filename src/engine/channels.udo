; channels.udo: The MIDI channels that would reach the engine's own instruments, and the
; mark of the channels that a piece has not routed.

; Csound sends MIDI channel N to instrument N unless the piece routes it,
; and Csound numbers these named instruments from 1 on: a channel that
; would reach one of them by that plays nothing (a note there would start
; Dx7EndOfSong, say). A piece's own massign after the #include still
; routes the channel.
SDx7Own[] fillarray "Dx7Keys", "Dx7Functions", "Dx7Control", "Dx7EndOfSong", "Dx7Bank", \
    "Dx7Program"
iDx7Own = 0
dx7_own:
  if nstrnum(SDx7Own[iDx7Own]) > 16 igoto dx7_own_next
  massign nstrnum(SDx7Own[iDx7Own]), 0
dx7_own_next:
  iDx7Own += 1
  if iDx7Own < lenarray(SDx7Own) igoto dx7_own
; the mark of a channel that the piece has not routed (see Dx7Functions)
iDx7Channel = 1
dx7_marks:
  initc7 iDx7Channel, giDx7RoutedMark, 1
  iDx7Channel += 1
  if iDx7Channel <= 16 igoto dx7_marks
