; The DX7 voice engine of every dx7sco orchestra: one operator's envelope,
; level and frequency, its oscillator, the oscillators of a feedback path,
; the pitch envelope and the LFO. An instrument wires six operators
; together by its algorithm; the orchestras and documents are generated
; from this file and the table of the 32 algorithms.
;
; Units used throughout:
;   steps       the instrument's parameter values (levels and rates 0..99)
;   microsteps  the envelope's log level: 256 a doubling (0.0235 dB each);
;               3840 is an operator at full output
;   cycles      phase: 1 is one turn of the sine; an operator's output is in
;               cycles too, and moves the phase of what it modulates (an
;               operator at full output moves it by +-2 cycles)
;   octaves     pitch offsets
; Rates and times are in seconds, and the controls (envelopes, LFO, levels
; and frequencies) move in steps of giDx7Block seconds whatever sr and
; ksmps are, as the instrument's do: a voice sounds the same in any piece.
;
; A test score's instrument statement (src/score/instrument_fields.h) gives
; p4 the pitch (octave.pitch class), p5 the velocity 0..127, p7 the LFO
; delay, p8 its pitch modulation depth, p9 its speed (0..99 each), p10 to p15
; the tables of operators 1 to 6 (f12 to f17), p16 to p24 the numbers of its
; shared tables (f02, 4000, f03, f08, f04, f06, f10, f09, f11; read by no
; orchestra: these opcodes compute from the instrument's numbers) and p25 the
; feedback 0..7.
;
; A voice is read from two i-arrays, which hold no Csound table: a piece
; that includes the file starts without a table listing. Its operators'
; array holds 15 values an operator, operator n's at 15 (n - 1) (as the
; test scores' tables f12..f17 hold them, one an operator; Dx7ScoreOperators
; reads those into an array):
;   0 output level, 1 velocity sensitivity 0..7, 2..5 rates 1..4,
;   6..9 levels 1..4, 10 amplitude modulation sensitivity 0..3,
;   11 mode (0 ratio, 1 fixed), 12 frequency factor (a ratio to the key, or
;   Hz), 13 detune -7..7, 14 keyboard rate scaling 0..7.
; Its voice's array holds the rest, at the positions giDx7Scaling ...
; giDx7StatementLfo below. Every position either is read at is named
; there.
;
; An instrument of your own around one voice: this orchestra plays an
; organ of six sines on the harmonics 1 to 6 (algorithm 32: no operator
; modulates another, none has feedback), its voice in the arrays giOps
; (the six operators at 0, 15, ... 75) and giVoice, for p4 a pitch (8.00
; middle C; Hz from 20 on) and p5 a velocity 0..127. The orchestra and the
; score run as they stand beside this file. The orchestras dx7sco writes
; do the same, wired by each algorithm, and add ties, MIDI and the mix.
;
;   ; organ.orc
;   sr = 48000
;   ksmps = 64
;   nchnls = 1
;   0dbfs = 1
;   #include "dx7.udo"
;   ; The voice: an organ of six sines on the harmonics 1 to 6. Operator n's
;   ; 15 values at 15 (n - 1): output level 107 - 8 n, velocity sensitivity 0,
;   ; rates 99 99 99 99, levels 99 99 99 0, no amplitude modulation, ratio
;   ; mode, factor n, no detune, no rate scaling.
;   giOps[] fillarray \
;       99, 0, 99, 99, 99, 99, 99, 99, 99, 0, 0, 0, 1, 0, 0, \
;       91, 0, 99, 99, 99, 99, 99, 99, 99, 0, 0, 0, 2, 0, 0, \
;       83, 0, 99, 99, 99, 99, 99, 99, 99, 0, 0, 0, 3, 0, 0, \
;       75, 0, 99, 99, 99, 99, 99, 99, 99, 0, 0, 0, 4, 0, 0, \
;       67, 0, 99, 99, 99, 99, 99, 99, 99, 0, 0, 0, 5, 0, 0, \
;       59, 0, 99, 99, 99, 99, 99, 99, 99, 0, 0, 0, 6, 0, 0
;   ; Level scaling of each operator (break point C3, no depth), no pitch
;   ; envelope (rates 99, levels 50), a triangle LFO that starts with each
;   ; note, pitch sensitivity 3, no amplitude modulation depth, oscillator key
;   ; sync, transpose 24 (the key as it is), and the LFO and feedback a test
;   ; score's statement carries (delay 0, depth 0, speed 35, feedback 0).
;   giVoice[] fillarray \
;       39, 0, 0, 0, 0, 39, 0, 0, 0, 0, 39, 0, 0, 0, 0, \
;       39, 0, 0, 0, 0, 39, 0, 0, 0, 0, 39, 0, 0, 0, 0, \
;       99, 99, 99, 99, 50, 50, 50, 50, 0, 1, 3, 0, 1, 24, 0, 0, 35, 0
;   ; the instrument
;   instr 1
;     iksmps Dx7ControlKsmps                  ; the same at any ksmps
;     setksmps iksmps
;     inote Dx7Key p4, giVoice                ; the key, transposed
;     krelease release
;     ksteps, kfrac Dx7Clock                  ; the controls' steps
;     kenv Dx7PitchEnvelope giVoice, krelease, ksteps
;     klfo, kam Dx7Lfo 35, 0, 0, giVoice, ksteps  ; speed, delay, pitch depth
;     kGain[], kFreq[], iTail[], iPhase[], iSilent[] Dx7Operators giOps, \
;         giVoice, inote, p5, krelease, kenv + klfo, kam, ksteps, kfrac
;     a1 Dx7Sine kFreq[0], kGain[0], iPhase[0], iSilent[0]
;     a2 Dx7Sine kFreq[1], kGain[1], iPhase[1], iSilent[1]
;     a3 Dx7Sine kFreq[2], kGain[2], iPhase[2], iSilent[2]
;     a4 Dx7Sine kFreq[3], kGain[3], iPhase[3], iSilent[3]
;     a5 Dx7Sine kFreq[4], kGain[4], iPhase[4], iSilent[4]
;     a6 Dx7Sine kFreq[5], kGain[5], iPhase[5], iSilent[5]
;     ; the release, s: the slowest carrier's (-1: a carrier holds)
;     ishortest minarray iTail
;     ilongest maxarray iTail
;     xtratim ishortest < 0 ? giDx7HeldRelease : ilongest
;     outall (a1 + a2 + a3 + a4 + a5 + a6) * giDx7Gain * 0dbfs
;   endin
;
;   ; organ.sco
;   i 1 0 1 8.09 100
;
; csound -d -o organ.wav organ.orc organ.sco
;
; A modulated operator is Dx7Oscillator, its modulators' outputs summed in
; its third argument (amod); an operator with feedback is
; Dx7FeedbackOperator, with ifeedback from Dx7Feedback. The file can be
; included more than once.

#ifndef DX7SCO_OPCODES
#define DX7SCO_OPCODES ##

; Every instrument of an orchestra that shares the playing state, the
; controls or the mix writes this once a control period. Csound's -j runs
; instruments that write the same global one after another, in the order
; of -j 1, so that a piece renders the same samples at any -j.
gkDx7InOrder init 0

; 1 when Csound has loaded the native engine (the plugin libdx7opcodes),
; whose opcodes then play in place of this file's of the same names and
; types, sample for sample the same; 0 when this file's play.
giDx7Native chnget "Dx7Native"

; Csound's own sine table (16384 points), which every piece has without
; a table of its own
giDx7Sine = -1

; @table positions, written here by the build (src/orchestra/make_udo.cpp)@

giDx7Floor = 16           ; the lowest level an envelope reaches
giDx7LevelOffset = 4256   ; microsteps: an envelope level's and the output
                          ; level's sum less this is the envelope's target
                          ; (3840 at full output)
giDx7JumpTarget = 1716    ; microsteps a rise from below starts from at once
giDx7RateFactor = 41 / 64 ; a rate 0..99 to the internal rate 0..63
giDx7RateSamples = 16384  ; an internal rate's unit: microsteps a sample
                          ; times this
giDx7NoVelocity = 239     ; the velocity curve's value that changes no level
giDx7LinearScaling = 329 / 4096  ; output-level steps a group of 3 keys and
                          ; a step of linear scaling depth (exponential
                          ; curves: their giDx7ExpCurve value times an eighth)
giDx7DetuneCents = 3.583  ; a ratio-mode detune step at key frequency f Hz:
giDx7DetuneSlope = -0.5713  ; this times log2(f) times f to this power, cents
giDx7FixedDetune = 0.9625 ; cents a detune step of a fixed-frequency operator
giDx7AmpModBase = 12.2    ; amplitude modulation keeps 1 - e^(this + 0.07
giDx7AmpModScale = 0.07 * 64  ; times 64 times its amount) / 2^24 of a level
giDx7LfoDelayTime = 85.25 ; s times a delay's counter rate: its phases' length
giDx7LfoDepthScale = 165 / 64  ; a modulation depth 0..99 to 0..255
giDx7Silent = 34          ; microsteps: an operator below this level is muted
giDx7Mute = 1120 / 2 ^ 24 ; the same as a peak output, cycles (-89.5 dB)
giDx7Gain = 1 / 16        ; output per cycle: a full carrier peaks at 0.125
; @engine rates, written here by the build (src/orchestra/make_udo.cpp)@
giDx7VelocityGlide = 0.01 ; s: a tied note's level moves to its velocity's
                          ; with this time constant
giDx7HeldRelease = 10     ; s: the release of a voice that sustains after the
                          ; key is up, where no score end limits it

; The output-level scale below 20 (above, a level is itself plus 28).
giDx7LowLevels[] fillarray 0, 5, 9, 13, 17, 20, 23, 25, 27, 29, 31, 33, 35, \
    37, 39, 41, 42, 43, 45, 46
; Velocity 0..127, in pairs, to its effect; 239 is none.
giDx7Velocities[] fillarray 0, 70, 86, 97, 106, 114, 121, 126, 132, 138, 142, \
    148, 152, 156, 160, 163, 166, 170, 173, 174, 178, 181, 184, 186, 189, 190, 194, 196, \
    198, 200, 202, 205, 206, 209, 211, 214, 216, 218, 220, 222, 224, 225, 227, 229, 230, \
    232, 233, 235, 237, 238, 240, 241, 242, 243, 244, 246, 246, 248, 249, 250, 251, 252, \
    253, 254
; The exponential level-scaling curves, by group of 3 keys from the break point.
giDx7ExpCurve[] fillarray 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 16, 19, 23, 27, \
    33, 39, 47, 56, 66, 80, 94, 110, 126, 142, 158, 174, 190, 206, 222, 238, 250
; How long a segment between equal levels lasts, by rate 0..76, in counts
; of giDx7StaticClock (faster rates: 20 (99 - rate) counts). The counts were
; measured at 44.1 kHz; the engine we compare with runs them 48/44.1 times
; faster at its 48 kHz, and so do we, at any rate.
giDx7Statics[] fillarray 1764000, 1764000, 1411200, 1411200, 1190700, 1014300, \
    992250, 882000, 705600, 705600, 584325, 507150, 502740, 441000, 418950, 352800, \
    308700, 286650, 253575, 220500, 220500, 176400, 145530, 145530, 125685, 110250, \
    110250, 88200, 88200, 74970, 61740, 61740, 55125, 48510, 44100, 37485, 31311, 30870, \
    27562, 27562, 22050, 18522, 17640, 15435, 14112, 13230, 11025, 9261, 9261, 7717, 6615, \
    6615, 5512, 5512, 4410, 3969, 3969, 3439, 2866, 2690, 2249, 1984, 1896, 1808, 1411, \
    1367, 1234, 1146, 926, 837, 837, 705, 573, 573, 529, 441, 441
; Pitch envelope level 0..99 to its shift, in 32nds of an octave.
giDx7PitchLevels[] fillarray -128, -116, -104, -95, -85, -76, -68, -61, -56, \
    -52, -49, -46, -43, -41, -39, -37, -35, -33, -32, -31, -30, -29, -28, -27, -26, -25, \
    -24, -23, -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, \
    -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, \
    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 38, 40, 43, 46, \
    49, 53, 58, 65, 73, 82, 92, 103, 115, 127
; Pitch envelope rate 0..99 to its speed, in units of 1/21.3 octave a second.
giDx7PitchRates[] fillarray 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, \
    10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 16, 16, 17, 18, 18, 19, 20, 21, 22, 23, 24, 25, \
    26, 27, 28, 30, 31, 33, 34, 36, 37, 38, 39, 41, 42, 44, 46, 47, 49, 51, 53, 54, 56, 58, \
    60, 62, 64, 66, 68, 70, 72, 74, 76, 79, 82, 85, 88, 91, 94, 98, 102, 106, 110, 115, 120, \
    125, 130, 135, 141, 147, 153, 159, 165, 171, 178, 185, 193, 202, 211, 232, 243, 254, 255
; LFO speed 0..99 to Hz, before the factor giDx7LfoTuning.
giDx7LfoRates[] fillarray 0.062541, 0.125031, 0.312393, 0.437120, 0.624610, \
    0.750694, 0.936330, 1.125302, 1.249609, 1.436782, 1.560915, 1.752081, 1.875117, \
    2.062494, 2.247191, 2.374451, 2.560492, 2.686728, 2.873976, 2.998950, 3.188013, \
    3.369840, 3.500175, 3.682224, 3.812065, 4.000800, 4.186202, 4.310716, 4.501260, \
    4.623209, 4.814636, 4.930480, 5.121901, 5.315191, 5.434783, 5.617346, 5.750431, \
    5.946717, 6.062811, 6.248438, 6.431695, 6.564264, 6.749460, 6.868132, 7.052186, \
    7.250580, 7.375719, 7.556294, 7.687577, 7.877738, 7.993605, 8.181967, 8.372405, \
    8.504848, 8.685079, 8.810573, 8.986341, 9.122423, 9.300595, 9.500285, 9.607994, \
    9.798158, 9.950249, 10.117361, 11.251125, 11.384335, 12.562814, 13.676149, 13.904338, \
    15.092062, 16.366612, 16.638935, 17.869907, 19.193858, 19.425019, 20.833333, \
    21.034918, 22.502250, 24.003841, 24.260068, 25.746653, 27.173913, 27.578599, \
    29.052876, 30.693677, 31.191516, 32.658393, 34.317090, 34.674064, 36.416606, \
    38.197097, 38.550501, 40.387722, 40.749796, 42.625746, 44.326241, 44.883303, \
    46.772685, 48.590865, 49.261084
giDx7LfoTuning = 1.03319
; Pitch and amplitude modulation sensitivities to their strength.
giDx7PitchSens[] fillarray 0, 10, 20, 33, 55, 92, 153, 255
giDx7AmpSens[] fillarray 0, 0.25882, 0.42745, 1

; A parameter of a voice's values, kept to the instrument's range lo..hi:
; a damaged voice can hold any byte.
opcode Dx7Value, i, i[]iii
  iValues[], index, ilo, ihi xin
  xout limit(int(iValues[index]), ilo, ihi)
endop

; The operators' values of a test score's note: operator n's from table
; iop_n (f12..f17), as one array for Dx7Operators.
opcode Dx7ScoreOperators, i[], iiiiii
  iop1, iop2, iop3, iop4, iop5, iop6 xin
  iTables[] fillarray iop1, iop2, iop3, iop4, iop5, iop6
  iOps[] init 6 * giDx7OperatorSize
  iat = 0
  while iat < 6 * giDx7OperatorSize do
    iOps[iat] = table(iat % giDx7OperatorSize, iTables[int(iat / giDx7OperatorSize)])
    iat += 1
  od
  xout iOps
endop

; An output or envelope level 0..99 on the instrument's scale 0..127.
opcode Dx7Scaled, i, i
  ilevel xin
  ; (both sides of ?: are worked out: the index stays in the array)
  xout ilevel < 20 ? giDx7LowLevels[min(ilevel, 19)] : ilevel + 28
endop

; Keyboard level scaling of key inote (MIDI) by break point ibreak (0..99,
; 39 is C3), on output-level steps, for one side's idepth and icurve.
opcode Dx7LevelScaling, i, iiiiii
  inote, ibreak, ileft, iright, ileftcurve, irightcurve xin
  ioffset = inote - ibreak - 17
  if ioffset >= 0 then
    igroup = int((ioffset + 1) / 3)
    idepth = iright
    icurve = irightcurve
  else
    igroup = int((1 - ioffset) / 3)
    idepth = ileft
    icurve = ileftcurve
  endif
  if icurve == 0 || icurve == 3 then
    iscale = int(igroup * idepth * giDx7LinearScaling)
  else
    iscale = int(giDx7ExpCurve[min(igroup, 32)] * idepth * giDx7LinearScaling / 8)
  endif
  xout icurve < 2 ? -iscale : iscale
endop

; The rate of an envelope segment, iq the instrument's internal rate 0..63,
; in microsteps a second: 4 to 7 microsteps every giDx7RateSamples samples
; of giDx7EnvelopeClock at rate 0..3, twice as fast every 4 rates more.
opcode Dx7Rate, i, i
  iq xin
  xout (4 + iq % 4) * 2 ^ int(iq / 4) / giDx7RateSamples * giDx7EnvelopeClock
endop

; The output level of one operator (its values in iOps from iopbase on;
; level scaling in the voice's iVoice at iscalebase) at key inote (MIDI),
; with keyboard level scaling, on the scale 0..127 of Dx7Scaled.
opcode Dx7OutputLevel, i, i[]ii[]ii
  iOps[], iopbase, iVoice[], iscalebase, inote xin
  iol Dx7Value iOps, iopbase + giDx7OutputLevel, 0, 99
  ibreak Dx7Value iVoice, iscalebase, 0, 99
  ileft Dx7Value iVoice, iscalebase + 1, 0, 99
  iright Dx7Value iVoice, iscalebase + 2, 0, 99
  ileftcurve Dx7Value iVoice, iscalebase + 3, 0, 3
  irightcurve Dx7Value iVoice, iscalebase + 4, 0, 3
  iscaling Dx7LevelScaling inote, ibreak, ileft, iright, ileftcurve, irightcurve
  xout min(127, Dx7Scaled(iol) + iscaling)
endop

; What velocity ivelocity 0..127 adds to an operator's level at velocity
; sensitivity ikvs 0..7, microsteps.
opcode Dx7Velocity, i, ii
  ikvs, ivelocity xin
  ivd = giDx7Velocities[int(limit(ivelocity, 0, 127) / 2)]
  xout 16 * floor((ikvs * (ivd - giDx7NoVelocity) + 7) / 8)
endop

; Keyboard rate scaling irs 0..7 at key inote (MIDI): how many internal
; rates faster the envelope runs, by groups of 3 keys.
opcode Dx7RateScaling, i, ii
  irs, inote xin
  xout int(irs * limit(int(inote / 3) - 7, 0, 31) / 8)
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
  ispeed = Dx7Rate(min(63, int(irate * giDx7RateFactor) + irsdelta)) * giDx7Block
  istatic = min(99, irate + irsdelta)
  isamples = istatic < 77 ? giDx7Statics[min(istatic, 76)] : 20 * (99 - istatic)
  isamples /= ifirst == 1 && istatic < 77 ? 20 : 1
  xout itarget, ispeed, isamples / giDx7StaticClock
endop

; The frequency of an operator (Hz, before the pitch envelope, LFO and
; bend): in ratio mode (imode 0) ifactor times the key inote (MIDI) with
; detune -7..7 by the key's pitch, in fixed mode ifactor Hz, raised by
; positive detune only.
opcode Dx7Frequency, i, iiii
  imode, ifactor, idetune, inote xin
  ikey = 440 * 2 ^ ((inote - 69) / 12)
  if imode == 0 then
    istep = giDx7DetuneCents * log2(ikey) * ikey ^ giDx7DetuneSlope  ; cents a step
    ifreq = ikey * ifactor * cent(idetune * istep)
  else
    ; the tables give four figures (2188 Hz); the instrument plays
    ; 10 ^ (coarse + fine / 100) Hz (2187.76), which two notes sounding
    ; together make heard through their phases. The two values of the
    ; table that are the instrument's own, not that power (2.716 and 8.718
    ; times 1, 10, 100 or 1000 Hz), are further than 0.03 of a step from it
    ; and stay as they are.
    isteps = ifactor > 0 ? 100 * log10(ifactor) : 0  ; hundredths of a decade
    ifixed = abs(isteps - round(isteps)) < 0.03 ? 10 ^ (round(isteps) / 100) : ifactor
    ifreq = ifixed * cent(max(0, idetune) * giDx7FixedDetune)
  endif
  xout ifreq
endop

; How long an operator's release takes to fall from the highest of levels
; 1..3 (ihigh, microsteps) to silence at internal rate iq4 (s; -1 when its
; level 4, it4, sounds for ever).
opcode Dx7ReleaseTime, i, iii
  ihigh, it4, iq4 xin
  xout it4 >= giDx7Silent ? -1 : max(0, ihigh - giDx7Silent) / Dx7Rate(iq4)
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
        kat = 4 * kop + min(kseg, 3)
        ktarget = iTarget[kat]
        kleft = 0
        if ktarget == kLevel[kop] || (kseg == 0 && iFirst[kop] == 1) then
          kleft = iWait[kat]
        endif
        kmoves = kseg < 3 || (kseg == 3 && kreleased == 1) ? 1 : 0
        kwaits = kmoves == 1 && kleft > 0 ? 1 : 0
        krises = kmoves == 1 && kwaits == 0 && ktarget > kLevel[kop] ? 1 : 0
        kfalls = kmoves == 1 && kwaits == 0 && krises == 0 ? 1 : 0
        kTarget[kop] = kseg < 4 ? ktarget : kTarget[kop]
        kLeft[kop] = kleft
        kWaits[kop] = kwaits
        kRise[kop] = krises
        kFall[kop] = -kfalls
        kSign[kop] = krises - kfalls
        kSpeed[kop] = krises + kfalls == 1 ? iSpeed[kat] : 0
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
  kGrowth[] = floor(17 - kFrom / 256) * kRise + kFall  ; (int of a k-array works at init only)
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

; The six operators of a note: operator n's values from iOps at
; giDx7OperatorSize (n - 1), its level scaling from the voice's iVoice at
; giDx7Scaling + 5 (n - 1); the key inote (MIDI, transposed), ivelocity
; 0..127, krelease 1 once the key is up, kpitch the pitch envelope and LFO
; (octaves, for ratio-mode operators), kam the LFO's amplitude modulation
; 0..1, the clock's ksteps and kfrac (Dx7Clock), kall a pitch offset for
; every operator, fixed ones too (octaves: the pitch bend and tuning), and
; kvelocity the velocity now (0..127: a note tied to this one changes it;
; -1, the default: ivelocity throughout) and kbase the key the ratio-mode
; operators sound on before kpitch (MIDI: a mono note moves legato to
; another key, whose detune differs; -1, the default: inote). Returns, an
; operator an element: its peak output this control period (cycles; it
; moves in a straight line from one step's to the next), its frequency
; (Hz) and, at init, how long its release takes to fall silent (s; -1 when
; it never does), the phase its sine starts from (cycles: 0 with the
; voice's oscillator key sync, otherwise where a sine that never stopped
; would be) and 1 for an operator that never sounds (its levels all
; silent), which need not be computed.
opcode Dx7Operators, k[]k[]i[]i[]i[], i[]i[]iikkkkkOJJ
  iOps[], iVoice[], inote, ivelocity, krelease, kpitch, kam, ksteps, kfrac, kall, kvelocity, \
      kbase xin
  isync Dx7Value iVoice, giDx7OscSync, 0, 1
  iTarget[] init 24      ; segment s of operator n at 4 (n - 1) + s
  iSpeed[] init 24
  iWait[] init 24
  iFirst[] init 6
  ; (the values the controls use each step are k-arrays, set at init, as
  ; Csound computes with k- and i-arrays together only by copying)
  kPitch[] init 6        ; the frequency before pitch offsets, Hz
  kFactor[] init 6       ; a ratio-mode operator's ratio to the key
  kDetune[] init 6       ; and its detune -7..7
  kRatio[] init 6        ; 1 for an operator in ratio mode, else 0
  kFixed[] init 6        ; 1 for one at a fixed frequency, else 0
  kAmpSens[] init 6      ; amplitude modulation sensitivity, as its share
  kAmpOn[] init 6        ; 1 where it is above 0, else 0
  kAmpOff[] init 6       ; 1 - kAmpOn
  kScaled[] init 6       ; the output level with level scaling, microsteps
  kSens[] init 6         ; velocity sensitivity 0..7
  kOutput[] init 6       ; the output level with velocity too, microsteps
  iTail[] init 6
  iPhase[] init 6
  iSilent[] init 6
  itime times
  iamplitude = 0         ; 1 when an operator has amplitude modulation
  iop = 0
  while iop < 6 do
    ibase = giDx7OperatorSize * iop
    ilevel Dx7OutputLevel iOps, ibase, iVoice, giDx7Scaling + 5 * iop, inote
    ikvs Dx7Value iOps, ibase + giDx7VelocitySens, 0, 7
    ioutput = max(0, 32 * ilevel + Dx7Velocity(ikvs, ivelocity))
    kScaled[iop] init 32 * ilevel
    kSens[iop] init ikvs
    kOutput[iop] init ioutput
    irsdelta = Dx7RateScaling(Dx7Value(iOps, ibase + giDx7RateScale, 0, 7), inote)
    iFirst[iop] = Dx7Value(iOps, ibase + giDx7Level1, 0, 99) == 0 ? 1 : 0
    iseg = 0
    while iseg < 4 do
      irate Dx7Value iOps, ibase + giDx7Rate1 + iseg, 0, 99
      isegment Dx7Value iOps, ibase + giDx7Level1 + iseg, 0, 99
      it, ispeed, iwait Dx7Segment isegment, irate, ioutput, irsdelta, iseg == 0 ? iFirst[iop] : 0
      iTarget[4 * iop + iseg] = it
      iSpeed[4 * iop + iseg] = ispeed
      iWait[4 * iop + iseg] = iwait
      iseg += 1
    od
    ihigh = max(iTarget[4 * iop], iTarget[4 * iop + 1], iTarget[4 * iop + 2])
    iq4 = min(63, int(Dx7Value(iOps, ibase + giDx7Rate1 + 3, 0, 99) * giDx7RateFactor) + irsdelta)
    iTail[iop] = Dx7ReleaseTime(ihigh, iTarget[4 * iop + 3], iq4)
    iSilent[iop] = max(ihigh, iTarget[4 * iop + 3]) < giDx7Silent ? 1 : 0
    imode Dx7Value iOps, ibase + giDx7Mode, 0, 1
    ifreq Dx7Frequency imode, max(0, iOps[ibase + giDx7Factor]), \
        Dx7Value(iOps, ibase + giDx7Detune, -7, 7), inote
    kPitch[iop] init ifreq
    kFactor[iop] init max(0, iOps[ibase + giDx7Factor])
    kDetune[iop] init Dx7Value(iOps, ibase + giDx7Detune, -7, 7)
    kRatio[iop] init 1 - imode
    kFixed[iop] init imode
    iams Dx7Value iOps, ibase + giDx7AmpModSens, 0, 3
    kAmpSens[iop] init giDx7AmpSens[iams]
    kAmpOn[iop] init iams > 0 ? 1 : 0
    kAmpOff[iop] init iams > 0 ? 0 : 1
    iamplitude = iams > 0 ? 1 : iamplitude
    iPhase[iop] = isync == 1 ? 0 : frac(ifreq * itime)
    iop += 1
  od

  ; the gain a step sets, and the one before it: the output moves from one
  ; to the other in a straight line over a step
  kGain[] init 6
  kBefore[] init 6
  kFreq[] init 6
  kShift[] init 6        ; microsteps from ivelocity's levels
  kshifted init 0        ; 1 once a tied note's velocity has moved them
  if ksteps > 0 then
    kLevel[], kchanged Dx7Envelopes iTarget, iSpeed, iWait, iFirst, krelease, ksteps
    ; a tied note's velocity: the output levels glide to the ones it sets,
    ; by giDx7VelocityGlide
    if kvelocity >= 0 && (kvelocity != ivelocity || kshifted == 1) then
      kshifted = 1
      kvd = giDx7Velocities[int(limit(kvelocity, 0, 127) / 2)]
      kWanted[] = floor((kSens * (kvd - giDx7NoVelocity) + 7) / 8) * 16 + kScaled
      kWanted limit kWanted, 0, 2 ^ 24
      kWanted = kWanted - kOutput
      kShift = kShift + (kWanted - kShift) * min(1, ksteps * giDx7Block / giDx7VelocityGlide)
      kLevel = kLevel + kShift
      kLevel limit kLevel, 0, 2 ^ 24
    endif
    kBefore = kGain
    ; the gains change when the levels or the amplitude modulation move
    if kchanged == 1 || iamplitude == 1 || kshifted == 1 then
      kLog[] = kLevel / 256
      if iamplitude == 1 then
        ; amplitude modulation takes a share of the log level
        kKeep[] = kAmpSens * (kam * giDx7AmpModScale)
        kKeep = 1 - exp(kKeep + giDx7AmpModBase) / 2 ^ 24
        kKeep limit kKeep, 0, 1
        kLog = kLog * (kKeep * kAmpOn + kAmpOff)
      endif
      kGain = 2 ^ (kLog - 14)
      kAudible[] cmp kGain, ">=", giDx7Mute
      kGain = kGain * kAudible
    endif
    ; frequency: ratio-mode operators follow kpitch, fixed ones kall; one
    ; above sr sounds as the instrument's does, folded back by sr
    ; another key: the ratio-mode operators' frequencies and detune for it,
    ; as Dx7Frequency works them out
    kbase = kbase < 0 ? inote : kbase
    kbefore init inote
    if kbase != kbefore then
      kbefore = kbase
      kkey = 440 * 2 ^ ((kbase - 69) / 12)
      kstep = giDx7DetuneCents * log2(kkey) * kkey ^ giDx7DetuneSlope  ; cents a step
      kOnKey[] = kFactor * kkey * 2 ^ (kDetune * kstep / 1200)
      kPitch = kOnKey * kRatio + kPitch * kFixed
    endif
    kFreq = kPitch * 2 ^ (kRatio * kpitch + kFixed * kall)
    kFreq = kFreq - floor(kFreq / sr) * sr
  endif
  kNow[] = kBefore + (kGain - kBefore) * kfrac
  xout kNow, kFreq, iTail, iPhase, iSilent
endop

; An operator outside any feedback path: a sine at kfreq Hz from phase
; iphase (cycles), its phase moved by amod cycles, times kgain (cycles; the
; output moves to it in a straight line over the control period). An
; operator that never sounds (isilent 1) gives silence.
opcode Dx7Oscillator, a, kkaii
  kfreq, kgain, amod, iphase, isilent xin
  aout init 0
  if isilent == 1 kgoto done
  aphase phasor kfreq, iphase
  asine tablei aphase + amod, giDx7Sine, 1, 0, 1
  aout = asine * interp(kgain)
done:
  xout aout
endop

; The sample loop of Dx7FeedbackOperator at the loop's own rate: aphase
; the phase (cycles), again the gain, ihalf the share of each of the last
; two outputs.
opcode Dx7SelfModulated, a, aai
  aphase, again, ihalf xin
  setksmps 1
  kback init 0           ; what the last two outputs move the phase by
  klast init 0
  ky = tablei(k(aphase) + kback, giDx7Sine, 1, 0, 1) * k(again)
  kback = (ky + klast) * ihalf
  klast = ky
  xout a(ky)
endop

; The same at another sr: the loop runs at giDx7LoopRate, so that its sound
; (a noise, at the highest amounts) does not change with the piece's rate;
; its samples are read between.
opcode Dx7SelfModulatedLoop, a, kaii
  kstep, again, ihalf, iphase xin
  setksmps 1
  istep = giDx7LoopRate / sr  ; the loop's samples a sample
  kphase init iphase
  klast init 0           ; the loop's latest output
  kbefore init 0         ; and the one before it
  kcount init 0          ; the loop's samples so far
  kt init 0              ; this sample's time, in the loop's samples
  ; (Csound works out a loop's condition once when it computes a sum, so
  ; the condition compares two variables.)
  kneeded = kt + 1
  while kcount < kneeded do
    knew = tablei(kphase + ihalf * (klast + kbefore), giDx7Sine, 1, 0, 1) * k(again)
    kbefore = klast
    klast = knew
    kphase = frac(kphase + kstep)
    kcount += 1
  od
  ky = kbefore + (klast - kbefore) * (kt - kcount + 2)
  kt += istep
  xout a(ky)
endop

; An operator that nothing modulates, as Dx7Oscillator without amod.
opcode Dx7Sine, a, kkii
  kfreq, kgain, iphase, isilent xin
  aout init 0
  if isilent == 1 kgoto done
  aout poscil interp(kgain), kfreq, giDx7Sine, iphase
done:
  xout aout
endop

; An operator that modulates itself: its output, averaged over its last two
; samples and scaled by ifeedback, moves its own phase. At kfreq Hz from
; phase iphase (cycles), times kgain as Dx7Oscillator's; isilent 1 gives
; silence.
opcode Dx7FeedbackOperator, a, kkiii
  kfreq, kgain, ifeedback, iphase, isilent xin
  aout init 0
  if isilent == 1 kgoto done
  if giDx7LoopRate == sr then
    ; from the second period on whose gain is 0 throughout, the loop's
    ; samples and its last two outputs are 0: it need not run (its phase
    ; goes on outside it), and it goes on from there as if it had
    aphase phasor kfreq, iphase
    kwas init 0            ; the gain at the end of the period before
    kzeros init 0          ; periods in a row whose gain is 0 throughout
    kzeros = kgain == 0 && kwas == 0 ? kzeros + 1 : 0
    kwas = kgain
    if kzeros >= 2 then
      aout = 0
    else
      aout Dx7SelfModulated aphase, interp(kgain), ifeedback / 2
    endif
  else
    aout Dx7SelfModulatedLoop kfreq / giDx7LoopRate, interp(kgain), ifeedback / 2, iphase
  endif
done:
  xout aout
endop

; The sample loop of Dx7FeedbackLoop: phase steps ks1..ks3 (cycles a
; sample of the loop), gains again1..3, ihalf the share of each of the
; last two outputs.
opcode Dx7LoopSamples, aaa, ikkkaaaiiii
  icount, ks1, ks2, ks3, again1, again2, again3, ihalf, iphase1, iphase2, iphase3 xin
  setksmps 1
  istep = giDx7LoopRate / sr
  kphase1 init iphase1
  kphase2 init iphase2
  kphase3 init iphase3
  ky1 init 0             ; each slot's latest output
  ky2 init 0
  ky3 init 0
  kp1 init 0             ; and the one before it
  kp2 init 0
  kp3 init 0
  kcount init 0
  kt init 0
  kneeded = istep == 1 ? kcount + 1 : kt + 1  ; see Dx7SelfModulatedLoop
  while kcount < kneeded do
    kout = icount == 3 ? ky3 : ky2
    kbefore = icount == 3 ? kp3 : kp2
    kp1 = ky1
    kp2 = ky2
    kp3 = ky3
    ky1 = tablei(kphase1 + ihalf * (kout + kbefore), giDx7Sine, 1, 0, 1) * k(again1)
    ky2 = tablei(kphase2 + ky1, giDx7Sine, 1, 0, 1) * k(again2)
    if icount == 3 then
      ky3 = tablei(kphase3 + ky2, giDx7Sine, 1, 0, 1) * k(again3)
    endif
    kphase1 = frac(kphase1 + ks1)
    kphase2 = frac(kphase2 + ks2)
    kphase3 = frac(kphase3 + ks3)
    kcount += 1
  od
  if istep == 1 then     ; at the loop's own rate, its latest samples
    a1 = ky1
    a2 = ky2
    a3 = ky3
  else
    kw = kt - kcount + 2   ; how far between the last two
    kt += istep
    a1 = kp1 + (ky1 - kp1) * kw
    a2 = kp2 + (ky2 - kp2) * kw
    a3 = kp3 + (ky3 - kp3) * kw
  endif
  xout a1, a2, a3
endop

; A feedback loop of icount (2 or 3) operators in slots 1..3: each slot
; modulates the next, and the last one's output, averaged over its last two
; samples and scaled by ifeedback, moves slot 1's phase. Frequencies kf1..3
; (Hz), gains kg1..3 as Dx7Oscillator's, phases iphase1..3. An unused
; third slot returns silence. It runs at giDx7LoopRate, as
; Dx7FeedbackOperator does.
opcode Dx7FeedbackLoop, aaa, ikkkkkkiiii
  icount, kf1, kf2, kf3, kg1, kg2, kg3, ifeedback, iphase1, iphase2, iphase3 xin
  a1, a2, a3 Dx7LoopSamples icount, kf1 / giDx7LoopRate, kf2 / giDx7LoopRate, \
      kf3 / giDx7LoopRate, interp(kg1), interp(kg2), interp(kg3), ifeedback / 2, iphase1, \
      iphase2, iphase3
  xout a1, a2, a3
endop

; The feedback amount 0..7 as the share of the mean of the last two outputs
; that goes back into the phase.
opcode Dx7Feedback, i, i
  ifeedback xin
  ifeedback = limit(int(ifeedback), 0, 7)
  xout ifeedback == 0 ? 0 : 2 ^ (ifeedback - 8)
endop

; The pitch envelope from the voice's iVoice, in octaves: from level 4 to
; level 1, 2 and 3 at rates 1, 2 and 3, holding level 3 while the key is
; down, then to level 4 at rate 4 once krelease is 1; ksteps steps of
; giDx7Block. It starts again from level 4 when krestart is 1 (a legato
; note moving to another key).
opcode Dx7PitchEnvelope, k, i[]kkO
  iVoice[], krelease, ksteps, krestart xin
  iLevel[] init 4
  iSpeed[] init 4        ; octaves a step
  iseg = 0
  while iseg < 4 do
    ilevel Dx7Value iVoice, giDx7PitchLevel1 + iseg, 0, 99
    irate Dx7Value iVoice, giDx7PitchRate1 + iseg, 0, 99
    iLevel[iseg] = giDx7PitchLevels[ilevel] / 32
    iSpeed[iseg] = giDx7PitchRates[irate] / 21.3 * giDx7Block
    iseg += 1
  od
  klevel init iLevel[3]
  ; an envelope at one level throughout stays there: nothing to step
  ilowest minarray iLevel
  ihighest maxarray iLevel
  if ilowest == ihighest kgoto done
  kseg init 0
  if krestart == 1 then
    klevel = iLevel[3]
    kseg = 0
  endif
  kn = 0
  while kn < ksteps do
    if krelease == 1 && kseg < 3 then
      kseg = 3
    endif
    if kseg < 3 || (kseg == 3 && krelease == 1) then
      ktarget = iLevel[kseg]
      kstep = iSpeed[kseg]
      if klevel < ktarget then
        klevel = min(klevel + kstep, ktarget)
      else
        klevel = max(klevel - kstep, ktarget)
      endif
      if klevel == ktarget then
        kseg += 1
      endif
    endif
    kn += 1
  od
done:
  xout klevel
endop

; The LFO of a voice: speed, delay and pitch modulation depth (0..99), the
; rest from the voice's iVoice, ksteps steps of giDx7Block. Returns the
; pitch offset in octaves (before each operator's mode) and the amplitude
; modulation 0..1. The controllers add kpitch2 and kamp2, depths 0..125
; that no delay holds back (the larger of theirs and the voice's own
; counts), and kfloor, the least amplitude modulation 0..1 (EG bias).
; istart is when the LFO started (s, from the performance's start; -1:
; with the note), for the LFO an instrument's notes share, and kstart when
; it last started: a later start restarts this note's LFO too.
opcode Dx7Lfo, kk, iiii[]kOOOjJ
  ispeed, idelay, ipmd, iVoice[], ksteps, kpitch2, kamp2, kfloor, istart, kstart xin
  iamd Dx7Value iVoice, giDx7AmpModDepth, 0, 99
  iwave Dx7Value iVoice, giDx7LfoWave, 0, 5
  isync Dx7Value iVoice, giDx7LfoSync, 0, 1
  ipms Dx7Value iVoice, giDx7PitchModSens, 0, 7
  ispeed = limit(int(ispeed), 0, 99)
  idelay = limit(int(idelay), 0, 99)
  ifreq = giDx7LfoRates[ispeed] * giDx7LfoTuning
  ; the delay: silent, then fading in linearly, in seconds
  if idelay == 0 then
    isilent = 0
    ifade = 0
  else
    ia = 99 - idelay
    ic1 = (16 + ia % 16) * 2 ^ (1 + int(ia / 16))
    ic2 = max(128, ic1 - ic1 % 128)
    isilent = giDx7LfoDelayTime / ic1
    ifade = giDx7LfoDelayTime / ic2
  endif
  ipitchsens = giDx7PitchSens[ipms]
  ipitchdepth = int(giDx7LfoDepthScale * limit(int(ipmd), 0, 99)) * ipitchsens / 2 ^ 15
  iampdepth = int(giDx7LfoDepthScale * iamd) / 256
  itime times
  istart = istart < 0 ? itime : min(istart, itime)
  kphase init isync == 1 ? frac(0.5 + ifreq * (itime - istart)) : frac(ifreq * itime)
  krandom init 0         ; the sample-and-hold value, 0..255
  kelapsed init itime - istart
  kseen init istart
  if kstart > kseen then
    kseen = kstart
    know = times:k() - ksmps / sr  ; this period's start, as a note's init sees it
    kelapsed = know - kstart
    kphase = isync == 1 ? frac(0.5 + ifreq * kelapsed) : kphase
  endif
  kn = 0
  while kn < ksteps do
    kphase += ifreq * giDx7Block
    if kphase >= 1 then
      kphase -= int(kphase)
      krandom = (179 * krandom + 17) % 256
    endif
    kelapsed += giDx7Block
    kn += 1
  od
  if iwave == 0 then
    kwave = kphase < 0.5 ? 2 * kphase : 2 * (1 - kphase)
  elseif iwave == 1 then
    kwave = frac(1.5 - kphase)
  elseif iwave == 2 then
    kwave = frac(kphase + 0.5)
  elseif iwave == 3 then
    kwave = kphase < 0.5 ? 1 : 0
  elseif iwave == 4 then
    kwave = 0.5 + 0.5 * sin(2 * $M_PI * kphase)
  else
    kwave = (((krandom + 128) % 256) + 1) / 256
  endif
  kdepth = (kelapsed <= isilent ? 0 : (ifade == 0 ? 1 : min(1, (kelapsed - isilent) / ifade)))
  kpitchdepth = max(ipitchdepth * kdepth, kpitch2 * ipitchsens / 2 ^ 14)
  kam = max(min(0.996, iampdepth * kdepth * (1 - kwave)), kamp2 * (1 - kwave) / 2 ^ 7, kfloor)
  xout kpitchdepth * (kwave - 0.5), kam
endop

; The controls' clock: how many steps of giDx7Block begin in this control
; period (ksteps), and how far the latest one has gone by its end (kfrac,
; 0..1]. At 48 kHz with ksmps 64 a step is a control period.
opcode Dx7Clock, kk, 0
  knext init 0           ; seconds from this period's start to the next step
  iperiod = ksmps / sr
  iclose = iperiod * (1 - 1e-9)  ; a step this near the end is at the end
  ksteps = 0
  while knext < iclose do
    knext += giDx7Block
    ksteps += 1
  od
  kfrac = (iperiod - (knext - giDx7Block)) / giDx7Block
  knext -= iperiod
  xout ksteps, kfrac
endop

; The control period, in samples, for an instrument's setksmps: the
; longest that divides the piece's ksmps and lasts no longer than a step of
; the controls. In a longer one the controls would move several steps at
; once, and a voice would sound otherwise at a large ksmps. (The loops of
; the orchestra's header use igoto: a while loop there warns.)
giDx7ControlKsmps = max(1, min(ksmps, int(giDx7Block * sr * (1 + 1e-9))))
dx7_control_ksmps:
  giDx7ControlKsmps -= ksmps % giDx7ControlKsmps == 0 ? 0 : 1
  if ksmps % giDx7ControlKsmps != 0 igoto dx7_control_ksmps
opcode Dx7ControlKsmps, i, 0
  xout giDx7ControlKsmps
endop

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

; Limits the function settings once, when the performance starts, and sets
; every channel's portamento time (CC 5) and switch (CC 65) from
; giDx7PortaTime, which a MIDI file's controllers then change.
instr Dx7Functions
  giDx7BendRange Dx7Setting giDx7BendRange, 2, 0, 12, "giDx7BendRange"
  giDx7BendStep Dx7Setting giDx7BendStep, 0, 0, 12, "giDx7BendStep"
  giDx7Mono Dx7Setting giDx7Mono, 0, 0, 1, "giDx7Mono"
  giDx7PortaTime Dx7Setting giDx7PortaTime, 0, 0, 127, "giDx7PortaTime"
  giDx7Glissando Dx7Setting giDx7Glissando, 0, 0, 1, "giDx7Glissando"
  giDx7WheelRange Dx7Setting giDx7WheelRange, 99, 0, 99, "giDx7WheelRange"
  giDx7WheelAssign Dx7Setting giDx7WheelAssign, 1, 0, 7, "giDx7WheelAssign"
  giDx7FootRange Dx7Setting giDx7FootRange, 99, 0, 99, "giDx7FootRange"
  giDx7FootAssign Dx7Setting giDx7FootAssign, 0, 0, 7, "giDx7FootAssign"
  giDx7BreathRange Dx7Setting giDx7BreathRange, 99, 0, 99, "giDx7BreathRange"
  giDx7BreathAssign Dx7Setting giDx7BreathAssign, 0, 0, 7, "giDx7BreathAssign"
  giDx7PressureRange Dx7Setting giDx7PressureRange, 99, 0, 99, "giDx7PressureRange"
  giDx7PressureAssign Dx7Setting giDx7PressureAssign, 0, 0, 7, "giDx7PressureAssign"
  if giDx7PortaTime > 0 then
    ichannel = 1
    while ichannel <= 16 do
      initc7 ichannel, 5, giDx7PortaTime / 127
      initc7 ichannel, 65, 1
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

gkDx7PressureHeard[] init 16  ; a channel each: 1 once it sent aftertouch

; Controls from a score, each instrument's own: its pitch bend -1..1 (the
; bend range down and up) and wheel, breath, foot, aftertouch and sustain
; 0..127, which its notes from a score follow as notes from MIDI follow
; their channel's, then its route: pan 0..1 (0 left, 0.5 the middle at the
; full level on both sides, 1 right), send 0..1 and volume 0..1 (a gain).
; Dx7Control sets and ramps them. An instrument with a name and a number
; is one to them.
giDx7ScoreBendAt = 0
giDx7ScoreWheelAt = 1
giDx7ScoreBreathAt = 2
giDx7ScoreFootAt = 3
giDx7ScorePressureAt = 4
giDx7ScoreSustainAt = 5
giDx7ScorePanAt = 6
giDx7ScoreSendAt = 7
giDx7ScoreVolumeAt = 8
giDx7ScoreControlCount = 9
gkDx7ScoreControls[] init giDx7ScoreControlCount
gkDx7ScoreControls[giDx7ScorePanAt] init 0.5  ; every pan starts in the middle,
gkDx7ScoreControls[giDx7ScoreVolumeAt] init 1  ; every volume at 1

; The playing state's slot of instrument inumber (a number), plus 1; 0:
; no instrument of an orchestra has that number.
opcode Dx7SlotOf, i, i
  inumber xin
  xout inumber > 0 ? chnget:i(sprintf("Dx7Slot.%d", inumber)) : 0
endop

; Control icontrol (giDx7ScoreBendAt .. giDx7ScoreSendAt) of the
; instrument in slot islot set to ivalue at init, then to kvalue.
opcode Dx7SetControl, 0, iiik
  islot, icontrol, ifirst, kvalue xin
  iat = islot * giDx7ScoreControlCount + icontrol
  ilo = icontrol == giDx7ScoreBendAt ? -1 : 0
  ihi = icontrol == giDx7ScoreBendAt ? 1 : (icontrol < giDx7ScorePanAt ? 127 : 1)
  ivalue = limit(ifirst, ilo, ihi)
  gkDx7ScoreControls[iat] init ivalue
  gkDx7ScoreControls[iat] = limit(kvalue, ilo, ihi)
endop

giDx7PedalHold = 10         ; s: how long the sustain from the score can hold a
                            ; note past its length (Csound fixes a note's end
                            ; when it begins)

; How much longer a note from a score of the instrument in slot islot may
; last (s): the sustain from the score is down as it begins.
opcode Dx7PedalHold, i, i
  islot xin
  iat = islot * giDx7ScoreControlCount + giDx7ScoreSustainAt
  xout i(gkDx7ScoreControls, iat) >= 64 ? giDx7PedalHold : 0
endop

; Sets a control of an instrument's notes from a score, or ramps it over
; the event's length, from then on:
;   i "Dx7Control" START LENGTH INSTRUMENT CONTROL FROM [TO]
; INSTRUMENT a number or a name in quotes, CONTROL one of "bend" (-1..1),
; "wheel", "breath", "foot", "aftertouch", "sustain" (0..127: from 64 it
; holds the notes' release, as the pedal does), "pan" (0 left, 0.5 the
; middle at the full level on both sides, 1 right), "send" (0..1) or
; "volume" (0..1, a gain), FROM the value at START and TO the one at its
; end (FROM when there is none).
instr Dx7Control
  gkDx7InOrder = 0       ; (one after another at any -j)
  if p4 == p4 then       ; (a name in quotes is not a number)
    iinst = p4
  else
    Sinst = p4
    iinst = nstrnum(Sinst)
  endif
  Scontrol = p5
  SNames[] fillarray "bend", "wheel", "breath", "foot", "aftertouch", "sustain", "pan", "send", \
      "volume"
  icontrol = -1
  iname = 0
  while iname < lenarray(SNames) do
    icontrol = strcmp(Scontrol, SNames[iname]) == 0 ? iname : icontrol
    iname += 1
  od
  islot = Dx7SlotOf(iinst) - 1
  if icontrol < 0 || islot < 0 then
    printf_i "WARNING: Dx7Control: no control \"%s\" of instrument %g\n", 1, Scontrol, iinst
    turnoff
    igoto done
  endif
  ito = pcount() > 6 ? p(7) : p6  ; (p(7): TO may be left out)
  idur = max(p3, ksmps / sr)
  kvalue linseg p6, idur, ito, 1, ito
  ; (the last period of the event reaches the end's value)
  xtratim ksmps / sr
  kvalue = release() == 1 ? ito : kvalue
  Dx7SetControl islot, icontrol, p6, kvalue
done:
endin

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
opcode Dx7ChannelRoute, kk, k
  kpan xin
  kgain = 1
  if midichn() > 0 then
    kgain = (midictrl:k(7) / 127) ^ 2 * (midictrl:k(11) / 127) ^ 2
    kpan = limit(kpan + (round(midictrl:k(10)) - 64) / (round(midictrl:k(10)) < 64 ? 128 : 126), \
        0, 1)
  endif
  xout kgain, kpan
endop

; A note's sound asig (a fraction of 0dbfs) into the bus, as the volume,
; pan and send of the instrument in slot islot say, in its control periods.
opcode Dx7ToMix, 0, ai
  asig, islot xin
  iat = islot * giDx7ScoreControlCount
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
; gain may come down along the crest of a first loud peak.)
opcode Dx7Limiter, aa, aa
  aleft, aright xin
  iperiod = giDx7LimitPeriod
  irecover = exp(-iperiod / (giDx7LimitRelease * sr))
  iholdfor = round(giDx7LimitHold * sr / iperiod)  ; periods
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
      kneed = min(kneed, kpeak > giDx7Ceiling ? giDx7Ceiling / kpeak : 1)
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
    aleft, aright Dx7Limiter gaDx7MixLeft, gaDx7MixRight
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


; What one controller (0..127) adds to each of its assigns: pitch and
; amplitude modulation depth (0..125; the larger of two counts) and the EG
; bias (0..125, the larger counts; -1 while none is assigned).
opcode Dx7Assigned, kkk, kiikkk
  kvalue, irange, iassign, kpitch, kamp, kbias xin
  kdepth = int(kvalue * irange / 100)
  kpitch = (iassign & 1) == 0 ? kpitch : max(kpitch, kdepth)
  kamp = (iassign & 2) == 0 ? kamp : max(kamp, kdepth)
  kbias = (iassign & 4) == 0 ? kbias : max(kbias, kdepth)
  xout kpitch, kamp, kbias
endop

; The controls of a note's MIDI channel: the pitch bend (octaves, for every
; operator), the pitch and amplitude modulation depths the controllers add
; (0..125) and the least amplitude modulation the EG bias leaves (0..1).
; Notes from a score (no channel) of the instrument in slot islot follow
; its controls from the score (Dx7Control); with no islot they get none.
opcode Dx7Controls, kkkk, j
  islot xin
  ichannel midichn
  irange = limit(int(giDx7BendRange), 0, 12)
  istep = limit(int(giDx7BendStep), 0, 12)
  isteps = istep == 0 ? 0 : int(12 / istep)  ; steps across the bend's throw
  if ichannel > 0 then
    kbend pchbend 0, 1     ; -1..8191/8192
    ; (Csound scales controller values by 1/127 and back: whole numbers again)
    kwheel = round(midictrl:k(1))
    kfoot = round(midictrl:k(4))
    kbreath = round(midictrl:k(2))
    kpressure = round(aftouch:k(0, 127))
    ; Csound starts every channel's aftertouch at 127, a DX7 at 0: 127 counts
    ; once the channel has sent another value
    kheard = gkDx7PressureHeard[ichannel - 1]
    if kheard == 0 && kpressure != 127 then
      kheard = 1
      gkDx7PressureHeard[ichannel - 1] = kheard
    endif
    kpressure = kheard == 1 ? kpressure : 0
  else
    iat = max(0, islot) * giDx7ScoreControlCount
    kbend = gkDx7ScoreControls[iat + giDx7ScoreBendAt]
    kwheel = gkDx7ScoreControls[iat + giDx7ScoreWheelAt]
    kfoot = gkDx7ScoreControls[iat + giDx7ScoreFootAt]
    kbreath = gkDx7ScoreControls[iat + giDx7ScoreBreathAt]
    kpressure = gkDx7ScoreControls[iat + giDx7ScorePressureAt]
  endif
  ; the rest follows from these five, and is worked out again only when
  ; one of them moves
  kwas1 init 2            ; their values the last time (2: none yet)
  kwas2 init 0
  kwas3 init 0
  kwas4 init 0
  kwas5 init 0
  if kbend == kwas1 && kwheel == kwas2 && kfoot == kwas3 && kbreath == kwas4 && \
      kpressure == kwas5 kgoto same
  kwas1 = kbend
  kwas2 = kwheel
  kwas3 = kfoot
  kwas4 = kbreath
  kwas5 = kpressure
  if isteps == 0 then
    koctaves = kbend * irange / 12
  else
    koctaves = int(kbend * 8192 * isteps / 8191) / isteps
  endif
  kpitch, kamp, kbias Dx7Assigned kwheel, limit(int(giDx7WheelRange), 0, 99), \
      limit(int(giDx7WheelAssign), 0, 7), 0, 0, -1
  kpitch, kamp, kbias Dx7Assigned kfoot, limit(int(giDx7FootRange), 0, 99), \
      limit(int(giDx7FootAssign), 0, 7), kpitch, kamp, kbias
  kpitch, kamp, kbias Dx7Assigned kbreath, limit(int(giDx7BreathRange), 0, 99), \
      limit(int(giDx7BreathAssign), 0, 7), kpitch, kamp, kbias
  kpitch, kamp, kbias Dx7Assigned kpressure, limit(int(giDx7PressureRange), 0, 99), \
      limit(int(giDx7PressureAssign), 0, 7), kpitch, kamp, kbias
  kfloor = kbias < 0 ? 0 : 1 - (kbias + 1) / 128
  if ichannel == 0 && islot < 0 then
    koctaves = 0
    kpitch = 0
    kamp = 0
    kfloor = 0
  endif
same:
  xout koctaves, kpitch, kamp, kfloor
endop

; When the LFO of the instrument in slot islot last started (s, from the
; performance's start), for its notes from MIDI; -1 for a note from a score.
opcode Dx7LfoStart, k, i
  islot xin
  kstart = -1
  if midichn() > 0 then
    kstart = gkDx7Playing[islot * giDx7StateSize + giDx7LfoStartAt]
  endif
  xout kstart
endop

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

; Keeps the phases of a note's six oscillators (at kFreq Hz, an operator
; an element, from ip1..ip6 cycles) in its place, for the note that comes
; after it there.
opcode Dx7Phases, 0, iik[]iiiiii
  iat, irole, kFreq[], ip1, ip2, ip3, ip4, ip5, ip6 xin
  if irole == giDx7Score goto done
  kPhase[] init 6
  kPhase[0] init ip1
  kPhase[1] init ip2
  kPhase[2] init ip3
  kPhase[3] init ip4
  kPhase[4] init ip5
  kPhase[5] init ip6
  kPhase = frac(kPhase + kFreq * (ksmps / sr))
  iphases = iat + giDx7PhaseAt
  gkDx7Playing[iphases] = kPhase[0]
  gkDx7Playing[iphases + 1] = kPhase[1]
  gkDx7Playing[iphases + 2] = kPhase[2]
  gkDx7Playing[iphases + 3] = kPhase[3]
  gkDx7Playing[iphases + 4] = kPhase[4]
  gkDx7Playing[iphases + 5] = kPhase[5]
done:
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

#end
