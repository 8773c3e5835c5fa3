; mix.udo: The mix of a bank's orchestra: the bus, the channel's route, the limiter
; and the mixer.
;
;   kgain, kpan Dx7ChannelRoute kpan
;   Dx7ToMix asig, islot
;   Dx7ToMixNative asig, islot, kControls[], aBus[]
;   aleft, aright, asendleft, asendright Dx7FromBus
;   aleft, aright Dx7Limiter aleft, aright, iperiod, iholding, irelease, iceiling
;   instr 30000, the mixer (always on)

; The mix of the voices of a bank's orchestra. Each note adds its sound to
; a bus at its instrument's volume, panned and sent to effects as its
; instrument's pan and send say (Dx7Control); a note from MIDI also
; follows its channel's volume and expression (CC 7 and CC 11, as General
; MIDI players read them: 40 log10(value / 127) dB each) and pan (CC 10,
; which moves the instrument's pan by its distance from 64). An always-on
; instrument, the mixer, scales the bus by giDx7Level, blocks its DC (the
; feedback waveforms carry some, which the instrument's analog output
; blocks) and, unless giDx7Limit is 0, limits it by a gain so that no
; sample passes giDx7Ceiling of 0dbfs however many notes sound (below it
; the mix passes as it is). It plays the result:
; one output channel gets the sum of left and right over two, two or more
; get left and right, and a third and on the middle.
;
; The sends, left and right, taken after the volume and the level, are in
; gaDx7SendLeft and gaDx7SendRight for an effect instrument of the piece's
; own to play. The mix before the limit is in gaDx7MixLeft and
; gaDx7MixRight: with giDx7MixOut = 0 the mixer plays nothing, and a
; master instrument of the piece's own, numbered above giDx7MixerNumber,
; plays them through its own chain. Csound runs instruments in the order
; of their numbers, so the mixer is instrument giDx7MixerNumber, after
; every voice's number: it hears the notes of its own block.
giDx7Level init 1           ; the gain of the mix
giDx7Limit init 1           ; 1: the mix is limited below giDx7Ceiling; 0: not
giDx7Ceiling init 0.95      ; of 0dbfs: the limited mix's highest peak
giDx7LimitHold init 0.5     ; s: the limit's gain holds this long after a peak,
giDx7LimitRelease init 0.2  ; s: then recovers by e^-1 in this time
giDx7MixOut init 1          ; 0: the mixer plays nothing (see gaDx7MixLeft)
giDx7DcCutoff = 2           ; Hz: the DC blocker's -3 dB point (it settles in
                            ; 80 ms, and leaves 41 Hz, the lowest E, as it is)
; The limit's gain moves in periods of a step of the controls (samples).
giDx7LimitPeriod = max(1, round(giDx7Block * sr))
; The bus: left, right, send left and send right, each as giDx7BusParts
; signals, one for each control period (Dx7ControlKsmps) in the piece's:
; an instrument that runs in shorter periods than the piece's (setksmps)
; adds each of its periods to its own signal, at the start.
giDx7BusParts = ksmps / giDx7ControlKsmps
gaDx7Bus[] init 4 * giDx7BusParts
gaDx7SendLeft init 0
gaDx7SendRight init 0
gaDx7MixLeft init 0
gaDx7MixRight init 0

; The gain of a note from MIDI for its channel's volume (CC 7) and
; expression (CC 11), 40 log10(value / 127) dB each, and its instrument's
; pan kpan (0..1) moved by the channel's CC 10 (0 hard left, 64 none, 127
; hard right); a note from a score keeps kpan, at a gain of 1.
giDx7VolumeControl = 7      ; the MIDI controllers of a channel's volume,
giDx7ExpressionControl = 11 ; its expression
giDx7PanControl = 10        ; and its pan, which moves the instrument's by
giDx7PanMiddle = 64         ; nothing at this, by all the way to the left
giDx7PanLeftSteps = 128     ; this many below it, and to the right
giDx7PanRightSteps = 126    ; this many above it
opcode Dx7ChannelRoute, kk, k
  kpan xin
  kgain = 1
  if midichn() > 0 then
    kgain = (midictrl:k(giDx7VolumeControl) / 127) ^ 2 * \
        (midictrl:k(giDx7ExpressionControl) / 127) ^ 2
    kcc = round(midictrl:k(giDx7PanControl))
    kpan = limit(kpan + (kcc - giDx7PanMiddle) / (kcc < giDx7PanMiddle ? giDx7PanLeftSteps : \
        giDx7PanRightSteps), 0, 1)
  endif
  xout kgain, kpan
endop

; A note's sound asig (a fraction of 0dbfs) into the bus, as the volume,
; pan and send of the instrument in slot islot say, in its control periods.
opcode Dx7ToMix, 0, ai
  asig, islot xin
  iat = $Dx7ControlsOf(islot)
  kblock init 0
  kpart = kblock % giDx7BusParts  ; this period's place in the piece's
  kblock += 1
  kgain, kpan Dx7ChannelRoute gkDx7ScoreControls[iat + giDx7ScorePanAt]
  kgain *= gkDx7ScoreControls[iat + giDx7ScoreVolumeAt]
  ksend = gkDx7ScoreControls[iat + giDx7ScoreSendAt]
  aleft = asig * (kgain * min(1, 2 - 2 * kpan))
  aright = asig * (kgain * min(1, 2 * kpan))
  gaDx7Bus[kpart] = gaDx7Bus[kpart] + aleft
  gaDx7Bus[giDx7BusParts + kpart] = gaDx7Bus[giDx7BusParts + kpart] + aright
  if ksend > 0 then
    gaDx7Bus[2 * giDx7BusParts + kpart] = gaDx7Bus[2 * giDx7BusParts + kpart] + aleft * ksend
    gaDx7Bus[3 * giDx7BusParts + kpart] = gaDx7Bus[3 * giDx7BusParts + kpart] + aright * ksend
  endif
endop

; Dx7ToMix's work through the native engine, given the controls from a
; score (gkDx7ScoreControls) and the bus (gaDx7Bus) themselves: an array
; passed to a native opcode is the array, where one passed to an opcode
; of the orchestra's is copied in and out each period. A voice calls it in
; place of Dx7ToMix when the native engine plays (giDx7Native 1); this
; definition, Dx7ToMix's in pure Csound, lets an orchestra compile without
; the plugin.
opcode Dx7ToMixNative, 0, aik[]a[]
  asig, islot, kControls[], aBus[] xin
  Dx7ToMix asig, islot
endop

; The bus's four parts, left, right, send left and send right, emptied for
; the next, for the mixer, which runs in control periods as the notes do.
; (Csound hands a-signals out of an opcode of shorter periods than its
; caller's wrongly, one side into the other: the mixer runs in them itself.)
opcode Dx7FromBus, aaaa, 0
  kblock init 0
  kpart = kblock % giDx7BusParts
  kblock += 1
  aleft = gaDx7Bus[kpart]
  aright = gaDx7Bus[giDx7BusParts + kpart]
  asendleft = gaDx7Bus[2 * giDx7BusParts + kpart]
  asendright = gaDx7Bus[3 * giDx7BusParts + kpart]
  azero = 0
  gaDx7Bus[kpart] = azero
  gaDx7Bus[giDx7BusParts + kpart] = azero
  gaDx7Bus[2 * giDx7BusParts + kpart] = azero
  gaDx7Bus[3 * giDx7BusParts + kpart] = azero
  xout aleft, aright, asendleft, asendright
endop

; The stereo mix aleft, aright (fractions of 0dbfs) times a gain that keeps
; every sample within giDx7Ceiling, the same on both sides, with no delay.
; The gain moves in periods of giDx7LimitPeriod samples (counted from the
; performance's start, whatever ksmps is): in each it is at most what the
; period's samples so far and those of the piece's block still to come in
; it need (the ceiling over their peak), coming down at once where a
; louder peak arrives. Where they need no less than it is, it holds for
; giDx7LimitHold, then recovers towards 1 with the time constant
; giDx7LimitRelease, moving in a straight line across each period: a
; steady chord is turned down rather than rippled, and the waveform is
; never bent while the piece's blocks are whole periods. (With a ksmps
; shorter than a period the mixer sees fewer samples ahead, and the
; gain may come down along the crest of a first loud peak.) The period
; (samples), hold and release (s) and ceiling come as iperiod, iholding,
; irelease and iceiling.
opcode Dx7Limiter$DX7SCO_ENGINE., aa, aaiiii
  aleft, aright, iperiod, iholding, irelease, iceiling xin
  irecover = exp(-iperiod / (irelease * sr))
  iholdfor = round(iholding * sr / iperiod)  ; periods
  kinto init 0               ; samples of the period so far
  kneed init 1               ; what the period's samples so far need
  kgain init 1               ; the gain now
  kstep init 0               ; its change a sample, across the period
  kheld init 0               ; periods it has held since it last came down
  alimitedleft = 0
  alimitedright = 0
  ksample = 0
  while ksample < ksmps do
    if kinto == 0 then       ; a period begins: the gain's course across it
      kend = kgain
      if kheld < iholdfor then
        kheld += 1
      else
        kend = 1 - (1 - kgain) * irecover
      endif
      kstep = (kend - kgain) / iperiod
      kneed = 1
    endif
    ; the peak of what is known of the period: the rest of the block in it
    klast = min(ksmps, ksample + iperiod - kinto)
    if ksample == 0 || kinto == 0 then
      kpeak = 0
      kat = ksample
      while kat < klast do
        kpeak = max(kpeak, abs(vaget(kat, aleft)), abs(vaget(kat, aright)))
        kat += 1
      od
      kneed = min(kneed, kpeak > iceiling ? iceiling / kpeak : 1)
      kleft = iperiod - kinto  ; samples left in the period
      if kneed < kgain + kstep * kleft then  ; (its end) no higher than the need
        if kneed < kgain then  ; down at once, and held again
          kgain = kneed
          kheld = 0
        endif
        kstep = (kneed - kgain) / kleft
      endif
    endif
    vaset vaget(ksample, aleft) * kgain, ksample, alimitedleft
    vaset vaget(ksample, aright) * kgain, ksample, alimitedright
    kgain += kstep
    kinto = (kinto + 1) % iperiod
    ksample += 1
  od
  xout alimitedleft, alimitedright
endop

giDx7MixerNumber = 30000    ; above every bank instrument's number

instr 30000              ; the mixer (giDx7MixerNumber)
  setksmps giDx7ControlKsmps
  gkDx7InOrder = 0       ; (one after another at any -j)
  aleft, aright, asendleft, asendright Dx7FromBus
  idc = exp(-2 * $M_PI * giDx7DcCutoff / sr)  ; the DC blocker's pole
  gaDx7MixLeft dcblock aleft * giDx7Level, idc
  gaDx7MixRight dcblock aright * giDx7Level, idc
  gaDx7SendLeft dcblock asendleft * giDx7Level, idc
  gaDx7SendRight dcblock asendright * giDx7Level, idc
  if giDx7MixOut == 0 goto done
  if giDx7Limit == 0 then
    aleft = gaDx7MixLeft
    aright = gaDx7MixRight
  else
    aleft, aright Dx7Limiter$DX7SCO_ENGINE. gaDx7MixLeft, gaDx7MixRight, giDx7LimitPeriod, \
        giDx7LimitHold, giDx7LimitRelease, giDx7Ceiling
  endif
  if nchnls == 1 then
    out (aleft + aright) * 0.5 * 0dbfs
  else
    outch 1, aleft * 0dbfs, 2, aright * 0dbfs
    kchannel = 3
    while kchannel <= nchnls do
      outch kchannel, (aleft + aright) * 0.5 * 0dbfs
      kchannel += 1
    od
  endif
done:
endin
alwayson 30000
