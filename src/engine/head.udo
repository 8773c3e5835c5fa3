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
;
; The opcodes follow in parts, each opening with the syntax of its own
; (src/engine/ of the sources): constants (numbers, tables and shared
; formulas), envelope, levels, operators, oscillators (and feedback),
; pitch_envelope, lfo, clock, keys, then for playing from MIDI settings,
; programs, controls, mix, notes (the playing state and a note's start),
; playing (a note each control period), voice (what an instrument calls
; around its algorithm's wiring: Dx7Note, Dx7NoteEnd) and channels.
