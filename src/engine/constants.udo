; constants.udo: The engine's numbers and tables, the formulas that i- and k-rate code
; share (macros), and reading a value of a voice.
;
;   ivalue Dx7Value iValues[], index, ilo, ihi
;   $Dx7VelocityLevel(sensitivity'velocity)   (microsteps)
;   $Dx7KeyHz(key)   $Dx7DetuneStep(hz)

; Every instrument of an orchestra that shares the playing state, the
; controls or the mix writes this once a control period. Csound's -j runs
; instruments that write the same global one after another, in the order
; of -j 1, so that a piece renders the same samples at any -j.
gkDx7InOrder init 0

; The engine's opcodes that the native engine (the plugin libdx7opcodes)
; also has are named with $DX7SCO_ENGINE. after them: nothing, so that
; when Csound has loaded the plugin its opcodes of the same names and types
; play in their place, sample for sample the same; with the macro
; DX7SCO_PURE defined (csound --omacro:DX7SCO_PURE=1) "Pure", so that
; these play even then. giDx7Native is 1 when the plugin's play, else 0.
#ifdef DX7SCO_PURE
#define DX7SCO_ENGINE #Pure#
giDx7Native = 0
#else
#define DX7SCO_ENGINE ##
giDx7Native chnget "Dx7Native"
#end

; Csound's own sine table (16384 points), which every piece has without
; a table of its own
giDx7Sine = -1

; @table positions, written here by the build (src/orchestra/make_udo.cpp)@

giDx7Floor = 16           ; the lowest level an envelope reaches
giDx7LevelOffset = 4256   ; microsteps: an envelope level's and the output
                          ; level's sum less this is the envelope's target
                          ; (3840 at full output)
giDx7JumpTarget = 1716    ; microsteps a rise from below starts from at once
giDx7RiseSteps = 17       ; a rise moves its speed times this less its level in
                          ; doublings a step
giDx7Doubling = 256       ; microsteps a doubling of the level
giDx7UnitLog = 14         ; doublings: the log level of an output of 1 cycle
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
giDx7LfoPitchScale = 2 ^ 15  ; that pitch depth times the pitch sensitivity
                          ; over this: octaves the LFO swings across
giDx7LfoAmpScale = 256    ; that amplitude depth over this: its share 0..1
giDx7ControllerPitchScale = 2 ^ 14  ; a controller's pitch depth 0..125 times the
                          ; pitch sensitivity over this: octaves of swing
giDx7ControllerAmpScale = 2 ^ 7  ; a controller's amplitude depth 0..125 over
                          ; this: its share 0..1
giDx7DeepestAm = 0.996    ; the deepest the LFO's own amplitude modulation goes
giDx7RandomFactor = 179   ; the sample and hold's next value: this times the
giDx7RandomStep = 17      ; last plus this, modulo giDx7RandomValues
giDx7RandomValues = 256
giDx7Silent = 34          ; microsteps: an operator below this level is muted
giDx7Mute = 1120 / 2 ^ 24 ; the same as a peak output, cycles (-89.5 dB)
giDx7Gain = 1 / 16        ; output per cycle: a full carrier peaks at 0.125
giDx7FastestRate = 63     ; the highest internal rate of an envelope segment
giDx7A4Key = 69           ; MIDI: the A that the instrument tunes to giDx7A4Hz
giDx7A4Hz = 440           ; Hz
giDx7OctaveCents = 1200
giDx7LevelStep = 32       ; microsteps an output-level step (0.75 dB)
giDx7LevelCeiling = 2 ^ 24  ; microsteps: the highest level a tied note's
                          ; velocity moves the output levels to
; @engine rates, written here by the build (src/orchestra/make_udo.cpp)@
giDx7VelocityGlide = 0.01 ; s: a tied note's level moves to its velocity's
                          ; with this time constant
giDx7HeldRelease = 10     ; s: the release of a voice that sustains after the
                          ; key is up, where no score end limits it

; The output-level scale below 20 (above, a level is itself plus 28).
giDx7LowLevels[] fillarray 0, 5, 9, 13, 17, 20, 23, 25, 27, 29, 31, 33, 35, \
    37, 39, 41, 42, 43, 45, 46
giDx7LowLevelCount = lenarray(giDx7LowLevels)  ; levels 0..19 the table holds
giDx7LevelsAbove = 28     ; steps a level from 20 on is raised by
; Velocity 0..127, in pairs, to its effect; 239 is none.
giDx7Velocities[] fillarray 0, 70, 86, 97, 106, 114, 121, 126, 132, 138, 142, \
    148, 152, 156, 160, 163, 166, 170, 173, 174, 178, 181, 184, 186, 189, 190, 194, 196, \
    198, 200, 202, 205, 206, 209, 211, 214, 216, 218, 220, 222, 224, 225, 227, 229, 230, \
    232, 233, 235, 237, 238, 240, 241, 242, 243, 244, 246, 246, 248, 249, 250, 251, 252, \
    253, 254
; The exponential level-scaling curves, by group of 3 keys from the break point.
giDx7ExpCurve[] fillarray 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 16, 19, 23, 27, \
    33, 39, 47, 56, 66, 80, 94, 110, 126, 142, 158, 174, 190, 206, 222, 238, 250
giDx7LastGroup = lenarray(giDx7ExpCurve) - 1  ; groups further out scale as this one
giDx7BreakKeys = 17       ; keys: break point b (0..99) lies at key b + this, as
                          ; the groups of 3 keys on either side count from it
giDx7GroupKeys = 3        ; keys a group of the level and rate scalings spans
giDx7ExpCurveShare = 8    ; an exponential curve scales by its giDx7ExpCurve
                          ; value over this
giDx7RateScaleFrom = 7    ; rate scaling: the groups below this one run at the
giDx7RateScaleTop = 31    ; rates as they are, those from this one as this one;
giDx7RateScaleShare = 8   ; a scaling 0..7 times the group over this is the
                          ; internal rates it adds
; How long a segment between equal levels lasts, by rate 0..76, in counts
; of giDx7StaticClock (faster rates: giDx7StaticStep (99 - rate) counts; a
; first segment to level 0 waits a giDx7FirstWait-th of either). The counts
; were measured at 44.1 kHz; the engine we compare with runs them 48/44.1
; times faster at its 48 kHz, and so do we, at any rate.
giDx7Statics[] fillarray 1764000, 1764000, 1411200, 1411200, 1190700, 1014300, \
    992250, 882000, 705600, 705600, 584325, 507150, 502740, 441000, 418950, 352800, \
    308700, 286650, 253575, 220500, 220500, 176400, 145530, 145530, 125685, 110250, \
    110250, 88200, 88200, 74970, 61740, 61740, 55125, 48510, 44100, 37485, 31311, 30870, \
    27562, 27562, 22050, 18522, 17640, 15435, 14112, 13230, 11025, 9261, 9261, 7717, 6615, \
    6615, 5512, 5512, 4410, 3969, 3969, 3439, 2866, 2690, 2249, 1984, 1896, 1808, 1411, \
    1367, 1234, 1146, 926, 837, 837, 705, 573, 573, 529, 441, 441
; Pitch envelope level 0..99 to its shift, in giDx7PitchLevelUnit-ths of an
; octave.
giDx7PitchLevels[] fillarray -128, -116, -104, -95, -85, -76, -68, -61, -56, \
    -52, -49, -46, -43, -41, -39, -37, -35, -33, -32, -31, -30, -29, -28, -27, -26, -25, \
    -24, -23, -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, \
    -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, \
    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 38, 40, 43, 46, \
    49, 53, 58, 65, 73, 82, 92, 103, 115, 127
; Pitch envelope rate 0..99 to its speed, in units of 1/giDx7PitchRateUnit
; octave a second.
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
giDx7StaticRates = lenarray(giDx7Statics)  ; rates 0..76 the table times
giDx7StaticStep = 20      ; counts a rate below 99 waits, from rate 77 on
giDx7FirstWait = 20       ; a first segment to level 0 waits this many times less
giDx7PitchLevelUnit = 32  ; giDx7PitchLevels' values an octave
giDx7PitchRateUnit = 21.3 ; giDx7PitchRates' values an octave a second

; The formulas that i- and k-rate code share, each written once (a macro
; expands to the same expression, so the two compute alike).
; What a velocity 0..127 adds to an operator's level at velocity
; sensitivity 0..7 (microsteps).
#define Dx7VelocityLevel(sens'velocity) #16 * floor(($sens * (giDx7Velocities[int(limit($velocity, 0, 127) / 2)] - giDx7NoVelocity) + 7) / 8)#
; A key (MIDI) in Hz at the instrument's tuning, and a ratio-mode detune
; step at a key of that frequency (cents).
#define Dx7KeyHz(key) #(giDx7A4Hz * 2 ^ (($key - giDx7A4Key) / 12))#
#define Dx7DetuneStep(hz) #(giDx7DetuneCents * log2($hz) * $hz ^ giDx7DetuneSlope)#

; (Every opcode an instrument or opcode calls costs a call each control
; period, even one that only works at init: the opcodes below jump past
; their init-time calls with kgoto, which at init goes nowhere.)

; A parameter of a voice's values, kept to the instrument's range lo..hi:
; a damaged voice can hold any byte.
opcode Dx7Value, i, i[]iii
  iValues[], index, ilo, ihi xin
  xout limit(int(iValues[index]), ilo, ihi)
endop
