; envelope.udo: An operator's envelope: its segments' levels, rates and waits, and the
; six envelopes of a note stepped at once.
;
;   iscaled Dx7Scaled ilevel
;   ispeed Dx7Rate iq
;   iq Dx7InternalRate irate, irsdelta
;   irsdelta Dx7RateScaling irs, inote
;   itarget, ispeed, iwait Dx7Segment ilevel, irate, ioutput, irsdelta, ifirst
;   itime Dx7ReleaseTime ihigh, ilevel4, irate4
;   ktarget, kleft, kwaits, krises, kfalls, kspeed Dx7SegmentStart iTarget[], iSpeed[],
;       iWait[], iFirst[], kop, kseg, klevel, kreleased
;   kLevel[], kchanged Dx7Envelopes iTarget[], iSpeed[], iWait[], iFirst[], krelease, ksteps

; An output or envelope level 0..99 on the instrument's scale 0..127.
opcode Dx7Scaled, i, i
  ilevel xin
  ; (both sides of ?: are worked out: the index stays in the array)
  xout ilevel < giDx7LowLevelCount ? giDx7LowLevels[min(ilevel, giDx7LowLevelCount - 1)] : \
      ilevel + giDx7LevelsAbove
endop

; The rate of an envelope segment, iq the instrument's internal rate 0..63,
; in microsteps a second: 4 to 7 microsteps every giDx7RateSamples samples
; of giDx7EnvelopeClock at rate 0..3, twice as fast every 4 rates more.
opcode Dx7Rate, i, i
  iq xin
  xout (4 + iq % 4) * 2 ^ int(iq / 4) / giDx7RateSamples * giDx7EnvelopeClock
endop

; The internal rate 0..63 of a segment at rate irate 0..99, irsdelta
; internal rates faster for keyboard rate scaling (Dx7RateScaling).
opcode Dx7InternalRate, i, ii
  irate, irsdelta xin
  xout min(giDx7FastestRate, int(irate * giDx7RateFactor) + irsdelta)
endop

; Keyboard rate scaling irs 0..7 at key inote (MIDI): how many internal
; rates faster the envelope runs, by groups of 3 keys.
opcode Dx7RateScaling, i, ii
  irs, inote xin
  igroup = limit(int(inote / giDx7GroupKeys) - giDx7RateScaleFrom, 0, giDx7RateScaleTop)
  xout int(irs * igroup / giDx7RateScaleShare)
endop

; One segment of an operator's envelope, from its level and rate 0..99, the
; operator's output level ioutput (microsteps) and its rate scaling
; irsdelta: the level it goes to (microsteps), how far it moves a step of
; the controls (microsteps) and how long it waits when it does not change
; the level (s; ifirst 1 for a first segment to level 0, which waits a
; twentieth of that).
opcode Dx7Segment, iii, iiiii
  ilevel, irate, ioutput, irsdelta, ifirst xin
  itarget = max(giDx7Floor, 64 * int(Dx7Scaled(ilevel) / 2) + ioutput - giDx7LevelOffset)
  ispeed = Dx7Rate(Dx7InternalRate(irate, irsdelta)) * giDx7Block
  istatic = min(99, irate + irsdelta)  ; the rate 0..99 the wait is timed at
  icounts = istatic < giDx7StaticRates ? giDx7Statics[min(istatic, giDx7StaticRates - 1)] : \
      giDx7StaticStep * (99 - istatic)
  icounts /= ifirst == 1 && istatic < giDx7StaticRates ? giDx7FirstWait : 1
  xout itarget, ispeed, icounts / giDx7StaticClock
endop

; How long an operator's release takes to fall from the highest of levels
; 1..3 (ihigh, microsteps) to silence at internal rate irate4 (s; -1 when
; its level 4, ilevel4, sounds for ever).
opcode Dx7ReleaseTime, i, iii
  ihigh, ilevel4, irate4 xin
  xout ilevel4 >= giDx7Silent ? -1 : max(0, ihigh - giDx7Silent) / Dx7Rate(irate4)
endop

; Where operator iop's envelope (0..5) begins segment kseg (0..3; 4 once
; it has reached level 4) from level klevel (microsteps), with the
; segments of Dx7Envelopes and kreleased 1 once the key is up: the level
; it goes to, how long it waits first (s), 1 when it waits, 1 when it
; rises, 1 when it falls, and its speed (microsteps a step; 0 while it
; holds or waits).
opcode Dx7SegmentStart, kkkkkk, i[]i[]i[]i[]kkkk
  iTarget[], iSpeed[], iWait[], iFirst[], kop, kseg, klevel, kreleased xin
  kat = 4 * kop + min(kseg, 3)
  ktarget = iTarget[kat]
  kleft = 0
  if ktarget == klevel || (kseg == 0 && iFirst[kop] == 1) then
    kleft = iWait[kat]
  endif
  kmoves = kseg < 3 || (kseg == 3 && kreleased == 1) ? 1 : 0
  kwaits = kmoves == 1 && kleft > 0 ? 1 : 0
  krises = kmoves == 1 && kwaits == 0 && ktarget > klevel ? 1 : 0
  kfalls = kmoves == 1 && kwaits == 0 && krises == 0 ? 1 : 0
  xout ktarget, kleft, kwaits, krises, kfalls, krises + kfalls == 1 ? iSpeed[kat] : 0
endop

; The envelopes of a note's six operators, as log levels in microsteps,
; from the operators' iTarget, iSpeed and iWait (Dx7Segment; segment s of
; operator n at 4 (n - 1) + s) and iFirst (1: an operator's first segment
; goes to level 0). From 0 each goes to level 1 at rate 1, to level 2 at
; rate 2, to level 3 at rate 3, holds there while the key is down and goes
; to level 4 at rate 4 from wherever it is once krelease is 1; ksteps steps
; of the controls. A fall is linear in decibels; a rise jumps to
; giDx7JumpTarget and slows as it nears full output; a segment that does
; not change the level (or a first one to level 0) waits its time.
; All six move at once, in arrays; a segment's end is worked out an
; operator at a time. Also returns 1 when the levels may have moved, 0
; when all six held them (while each holds its level 3, or level 4).
opcode Dx7Envelopes, k[]k, i[]i[]i[]i[]kk
  iTarget[], iSpeed[], iWait[], iFirst[], krelease, ksteps xin
  kLevel[] init 6
  kSeg[] init 6          ; the segment each is in, 0..3; 4 once level 4 is reached
  kTarget[] init 6       ; the level it moves to
  kSpeed[] init 6        ; microsteps a step, 0 while it holds or waits
  kRise[] init 6         ; 1 while it rises, else 0
  kFall[] init 6         ; -1 while it falls, else 0
  kSign[] init 6         ; 1 while it rises, -1 while it falls, else 0
  kWaits[] init 6        ; 1 while it waits
  kLeft[] init 6         ; s it still waits
  kBegin[] init 6        ; 1 where a segment begins
  ; (the arrays are set by expressions: an array set to a number is set
  ; at init too, whatever branch it is in)
  kfirst init 1
  kreleased init 0
  kmoving init 1         ; 0 while all six hold their levels
  if kfirst == 1 then
    kfirst = 0
    kBegin = kBegin * 0 + 1
  endif
  kchanged = 0
step:
  if ksteps <= 0 kgoto done
  ksteps -= 1
  if kmoving == 0 && (krelease == 0 || kreleased == 1) kgoto done
  kchanged = 1
  if krelease == 1 && kreleased == 0 then
    kreleased = 1
    kSeg = kSeg * 0 + 3
    kBegin = kBegin * 0 + 1
  endif
  if sumarray(kBegin) > 0 then
    ; each segment that begins: its target, speed and whether it waits
    kop = 0
    while kop < 6 do
      kseg = kSeg[kop]
      if kBegin[kop] == 1 then
        ktarget, kleft, kwaits, krises, kfalls, kspeed Dx7SegmentStart iTarget, iSpeed, iWait, \
            iFirst, kop, kseg, kLevel[kop], kreleased
        kTarget[kop] = kseg < 4 ? ktarget : kTarget[kop]
        kLeft[kop] = kleft
        kWaits[kop] = kwaits
        kRise[kop] = krises
        kFall[kop] = -kfalls
        kSign[kop] = krises - kfalls
        kSpeed[kop] = kspeed
      endif
      kop += 1
    od
    kBegin = kBegin * 0
    kmoving = sumarray(kSpeed) + sumarray(kWaits) > 0 ? 1 : 0
  endif
  ; all six a step on: a rise starts from giDx7JumpTarget at least and
  ; slows by doublings, a fall goes down by its speed
  kJump[] = giDx7JumpTarget - kLevel
  kJump limit kJump, 0, giDx7JumpTarget
  kFrom[] = kLevel + kJump * kRise
  ; (int of a k-array works at init only)
  kGrowth[] = floor(giDx7RiseSteps - kFrom / giDx7Doubling) * kRise + kFall
  kLevel = kFrom + kSpeed * kGrowth
  ; a segment ends past its target, or once its wait is over
  kPast[] = (kLevel - kTarget) * kSign
  kEnd[] cmp kPast, ">=", 0
  kLeft = kLeft - kWaits * giDx7Block
  kOver[] cmp kLeft, "<=", 0
  kBegin = kEnd * kSign * kSign + kOver * kWaits
  if sumarray(kBegin) > 0 then
    kop = 0
    while kop < 6 do
      if kBegin[kop] == 1 then
        kLevel[kop] = kWaits[kop] == 1 ? kLevel[kop] : kTarget[kop]
        kSeg[kop] = kSeg[kop] + 1
      endif
      kop += 1
    od
  endif
  kgoto step
done:
  xout kLevel, kchanged
endop
