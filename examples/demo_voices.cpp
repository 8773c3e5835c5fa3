#include "examples/demo_voices.h"

#include <cstdint>
#include <cstring>

// How the numbers below sound:
// - Output level and envelope levels are logarithmic, about 0.75 dB a step
//   near the top: a carrier at 99 is full scale, one at 91 is 6 dB softer.
// - A modulator's output level sets its modulation index: about 12.6
//   radians at 99, 5.8 at 90, 3.7 at 85, 2.4 at 80, 1.6 at 75, 1.0 at 70,
//   0.4 at 60. Below 60 it only colours the tone.
// - Envelope rates set how fast a level moves: a decay runs at about 2 dB/s
//   at rate 20, 7 at 30, 20 at 40, 65 at 50, 195 at 60 and 520 at 70; an
//   attack from silence takes 0.55 s at rate 40, 0.17 s at 50, 57 ms at 60,
//   20 ms at 70 and a few ms from 80 up.
// - Feedback 0..7 turns the operator it goes into from a sine towards a
//   sawtooth (4 to 6) and noise (7).
// - Every operator runs at a ratio to the key: coarse x (1 + fine / 100),
//   coarse 0 being 1/2. Detune moves it by a cent or two a step.

namespace {

constexpr std::uint8_t kNoDetune = 7;          // detune 0..14, 7 none
constexpr std::uint8_t kMiddleC = 24;          // transpose 0..48: keys sound as played
constexpr std::uint8_t kSteadyPitch = 50;      // pitch envelope level of no pitch change
constexpr std::uint8_t kFastest = 99;          // rate 0..99
constexpr std::uint8_t kBreakPointC3 = 39;     // level-scaling break point; depths are 0
constexpr std::uint8_t kSineWave = 4;          // LFO waveform 0..5
constexpr std::uint8_t kDefaultLfoSpeed = 35;  // 0..99: about 5.4 Hz

// An operator's envelope: rates 1..4, then levels 1..4, each 0..99.
struct Envelope {
  std::uint8_t r1, r2, r3, r4;
  std::uint8_t l1, l2, l3, l4;
};

// One operator as designed.
struct Operator {
  Envelope eg;
  std::uint8_t level = 0;       // output level, 0..99
  std::uint8_t coarse = 1;      // frequency ratio coarse (0 is 1/2) ...
  std::uint8_t fine = 0;        // ... times 1 + fine / 100
  int detune = 0;               // -7..7, a cent or two a step
  std::uint8_t velocity = 0;    // key velocity sensitivity, 0..7
  std::uint8_t rate_scale = 0;  // keyboard rate scaling, 0..7: higher keys run faster
};

// The LFO: speed 0..99, delay 0..99, pitch modulation depth 0..99 and
// sensitivity 0..7.
struct Lfo {
  std::uint8_t speed = kDefaultLfoSpeed;
  std::uint8_t delay = 0;
  std::uint8_t depth = 0;
  std::uint8_t sensitivity = 0;
};

struct Design {
  const char* name;              // ten characters
  unsigned algorithm;            // 1..32
  std::uint8_t feedback;         // 0..7
  Operator ops[kOperatorCount];  // operator 1 first
  Lfo lfo;
};

// An operator that is not heard.
constexpr Operator kUnused = {{kFastest, kFastest, kFastest, kFastest, 0, 0, 0, 0}};

// clang-format off
const Design kDesigns[kVoiceCount] = {
    // --- Pianos: a fast attack, a quick first fall and a long fall to
    // silence while the key is held; rate scaling shortens high notes.

    // An electric piano's tine: three pairs (algorithm 5) of a sine carrier
    // and a ratio-1 modulator whose index falls faster than the carrier,
    // so the bark of the attack mellows; operator 4 at ratio 14 is the
    // short metallic "ding" of the tine.
    {"TINE EP   ", 5, 0,
     {{{96, 45, 27, 60, 99, 85, 0, 0}, 99, 1, 0, 0, 2, 2},
      {{95, 55, 35, 60, 99, 65, 0, 0}, 76, 1, 0, 0, 4, 2},
      {{96, 45, 27, 60, 99, 85, 0, 0}, 84, 1, 0, 2, 2, 2},
      {{99, 72, 40, 60, 99, 0, 0, 0}, 62, 14, 0, 0, 5, 3},
      {{96, 45, 27, 60, 99, 84, 0, 0}, 80, 1, 0, -2, 2, 2},
      {{95, 50, 35, 60, 99, 60, 0, 0}, 66, 1, 0, 0, 3, 2}},
     {}},
    // A reed electric piano: the chain 6>5>4>3 (algorithm 1) with feedback
    // gives the odd, nasal partials of a struck reed; operator 2 adds the
    // bark of a hard strike.
    {"REED EP   ", 1, 4,
     {{{95, 45, 28, 60, 99, 84, 0, 0}, 99, 1, 0, 0, 2, 2},
      {{95, 60, 35, 60, 99, 70, 0, 0}, 80, 1, 0, 0, 5, 2},
      {{95, 45, 28, 60, 99, 84, 0, 0}, 84, 1, 0, 2, 2, 2},
      {{95, 50, 35, 60, 99, 60, 0, 0}, 70, 3, 0, 0, 3, 2},
      {{99, 70, 40, 60, 99, 40, 0, 0}, 55, 1, 0, 0, 0, 2},
      {{99, 70, 40, 60, 99, 40, 0, 0}, 55, 1, 0, 0, 0, 2}},
     {}},
    // An acoustic grand: two stacks of three (algorithm 3), their carriers
    // slightly apart like a course of strings; operator 3 at ratio 5 is the
    // hammer's short knock, operator 6 with feedback the string's richness.
    {"GRAND PNO ", 3, 5,
     {{{98, 50, 27, 55, 99, 82, 0, 0}, 99, 1, 0, 0, 2, 3},
      {{98, 50, 30, 55, 99, 70, 0, 0}, 75, 1, 0, 0, 4, 3},
      {{99, 75, 40, 55, 99, 0, 0, 0}, 60, 5, 0, 0, 3, 3},
      {{98, 50, 27, 55, 99, 82, 0, 0}, 88, 1, 0, 1, 2, 3},
      {{98, 55, 30, 55, 99, 60, 0, 0}, 68, 1, 0, 0, 3, 3},
      {{99, 60, 35, 55, 99, 50, 0, 0}, 60, 1, 0, 0, 2, 3}},
     {}},
    // A honky-tonk upright: two ratio-1 pairs detuned 7 steps apart beat
    // against each other; the third pair adds the octave, a little
    // roughened by the feedback loop through operators 5 and 6
    // (algorithm 6).
    {"HONKYTONK ", 6, 2,
     {{{97, 45, 27, 55, 99, 84, 0, 0}, 97, 1, 0, 0, 2, 2},
      {{97, 55, 32, 55, 99, 65, 0, 0}, 76, 1, 0, 0, 4, 2},
      {{97, 45, 27, 55, 99, 84, 0, 0}, 97, 1, 0, 7, 2, 2},
      {{97, 55, 32, 55, 99, 65, 0, 0}, 76, 1, 0, 0, 4, 2},
      {{97, 45, 27, 55, 99, 84, 0, 0}, 85, 2, 0, -5, 2, 2},
      {{97, 55, 32, 55, 99, 65, 0, 0}, 62, 1, 0, 0, 2, 2}},
     {}},

    // --- Bells: struck at once, modulators at ratios that are not whole
    // numbers give the inharmonic partials of metal, a long ring.

    // A tubular bell: ratio 3.5 modulators on ratio-1 carriers, a partial
    // at ratio 2.76 that dies sooner.
    {"TUBE BELL ", 5, 0,
     {{{99, 33, 30, 40, 99, 0, 0, 0}, 99, 1, 0, 0, 2, 0},
      {{99, 38, 30, 40, 99, 0, 0, 0}, 76, 3, 50, 0, 3, 0},
      {{99, 33, 30, 40, 99, 0, 0, 0}, 88, 1, 0, 4, 2, 0},
      {{99, 38, 30, 40, 99, 0, 0, 0}, 70, 3, 50, -2, 3, 0},
      {{99, 45, 30, 40, 99, 0, 0, 0}, 80, 2, 76, 0, 2, 0},
      {{99, 45, 30, 40, 99, 0, 0, 0}, 50, 1, 0, 0, 0, 0}},
     {}},
    // A handbell: four carriers (algorithm 29): plain sines at ratios 1 and
    // 2.4, and a detuned unison and octave modulated at ratios 1.41 and 3.7.
    {"HANDBELL  ", 29, 0,
     {{{99, 32, 30, 45, 99, 0, 0, 0}, 99, 1, 0, 0, 2, 1},
      {{99, 42, 30, 45, 99, 0, 0, 0}, 82, 2, 40, 0, 2, 1},
      {{99, 32, 30, 45, 99, 0, 0, 0}, 88, 1, 0, 3, 2, 1},
      {{99, 45, 30, 45, 99, 0, 0, 0}, 68, 1, 41, 0, 3, 1},
      {{99, 40, 30, 45, 99, 0, 0, 0}, 80, 2, 0, -3, 2, 1},
      {{99, 50, 30, 45, 99, 0, 0, 0}, 62, 3, 70, 0, 3, 1}},
     {}},
    // A celesta: small struck bars, modulators at ratios 4 and 7 for a
    // glassy strike and a ratio 4 partial, a shorter ring.
    {"CELESTA   ", 5, 0,
     {{{99, 36, 35, 50, 99, 0, 0, 0}, 99, 1, 0, 0, 2, 2},
      {{99, 55, 35, 50, 99, 0, 0, 0}, 70, 4, 0, 0, 3, 2},
      {{99, 36, 35, 50, 99, 0, 0, 0}, 86, 1, 0, 3, 2, 2},
      {{99, 60, 35, 50, 99, 0, 0, 0}, 64, 7, 0, 0, 3, 2},
      {{99, 48, 35, 50, 99, 0, 0, 0}, 78, 4, 0, 0, 2, 2},
      kUnused},
     {}},

    // --- Mallets: wooden or metal bars, a hard strike and a short decay.

    // A marimba: the bar's fundamental, its fourth partial (ratio 4) dying
    // fast, and a very short knock at ratio 10.
    {"MARIMBA   ", 5, 0,
     {{{99, 45, 40, 50, 99, 0, 0, 0}, 99, 1, 0, 0, 2, 2},
      {{99, 60, 40, 50, 99, 0, 0, 0}, 60, 1, 0, 0, 3, 2},
      {{99, 60, 40, 50, 99, 0, 0, 0}, 92, 4, 0, 0, 2, 2},
      {{99, 60, 40, 50, 99, 0, 0, 0}, 50, 1, 0, 0, 0, 2},
      {{99, 80, 40, 50, 99, 0, 0, 0}, 62, 10, 0, 0, 2, 2},
      kUnused},
     {}},
    // A vibraphone: metal bars ring longer; a ratio 4 partial for the
    // bright strike, and a detuned fundamental beating slowly against the
    // first like the vibraphone's turning discs.
    {"VIBES     ", 5, 0,
     {{{99, 34, 30, 45, 99, 0, 0, 0}, 99, 1, 0, 0, 2, 1},
      {{99, 50, 30, 45, 99, 0, 0, 0}, 55, 1, 0, 0, 3, 1},
      {{99, 50, 30, 45, 99, 0, 0, 0}, 80, 4, 0, 0, 2, 1},
      {{99, 60, 30, 45, 99, 0, 0, 0}, 40, 1, 0, 0, 0, 1},
      {{99, 34, 30, 45, 99, 0, 0, 0}, 88, 1, 0, 3, 2, 1},
      kUnused},
     {}},
    // A xylophone: hard, dry and short; a ratio 3 partial and a ratio 3
    // modulator whose index dies within a few hundredths of a second.
    {"XYLOPHONE ", 5, 0,
     {{{99, 52, 40, 55, 99, 0, 0, 0}, 99, 1, 0, 0, 2, 3},
      {{99, 70, 40, 55, 99, 0, 0, 0}, 65, 3, 0, 0, 3, 3},
      {{99, 58, 40, 55, 99, 0, 0, 0}, 92, 3, 0, 0, 2, 3},
      {{99, 70, 40, 55, 99, 0, 0, 0}, 50, 1, 0, 0, 0, 3},
      kUnused,
      kUnused},
     {}},

    // --- Plucked strings: the brightness of the pluck fades faster than
    // the string itself.

    // A harp: round and clear, ratio-1 modulators at small indices, the
    // octave a little behind and a soft detuned unison.
    {"HARP      ", 5, 0,
     {{{99, 50, 28, 45, 99, 85, 0, 0}, 99, 1, 0, 0, 2, 2},
      {{99, 60, 35, 45, 99, 40, 0, 0}, 70, 1, 0, 0, 3, 2},
      {{99, 50, 28, 45, 99, 85, 0, 0}, 88, 2, 0, 0, 2, 2},
      {{99, 60, 35, 45, 99, 30, 0, 0}, 60, 1, 0, 0, 3, 2},
      {{99, 50, 28, 45, 99, 85, 0, 0}, 82, 1, 0, 3, 2, 2},
      kUnused},
     {}},
    // A nylon-string guitar: two stacks of three (algorithm 4), a soft
    // ratio 3 pluck on top of one, and a touch of feedback looping through
    // the other for the string.
    {"NYLON GTR ", 4, 3,
     {{{99, 48, 28, 50, 99, 84, 0, 0}, 99, 1, 0, 0, 2, 2},
      {{99, 55, 32, 50, 99, 60, 0, 0}, 78, 1, 0, 0, 3, 2},
      {{99, 75, 40, 50, 99, 0, 0, 0}, 60, 3, 0, 0, 3, 2},
      {{99, 48, 28, 50, 99, 84, 0, 0}, 88, 1, 0, 1, 2, 2},
      {{99, 55, 32, 50, 99, 50, 0, 0}, 65, 2, 0, 0, 3, 2},
      {{99, 60, 35, 50, 99, 40, 0, 0}, 55, 1, 0, 0, 2, 2}},
     {}},
    // A koto: a bright twang from operator 2's feedback (algorithm 2), a
    // ratio 5 modulator for the plectrum's edge.
    {"KOTO      ", 2, 6,
     {{{99, 45, 32, 50, 99, 75, 0, 0}, 99, 1, 0, 0, 2, 2},
      {{99, 60, 35, 50, 99, 50, 0, 0}, 75, 1, 0, 0, 3, 2},
      {{99, 45, 32, 50, 99, 75, 0, 0}, 92, 2, 0, 0, 2, 2},
      {{99, 72, 40, 50, 99, 0, 0, 0}, 62, 5, 0, 0, 3, 2},
      kUnused,
      kUnused},
     {}},

    // --- Brass: the modulators rise a little behind the carriers, so the
    // tone brightens as the note speaks, and hold while the key is down.

    // A brass section: operator 6 (with feedback) drives three carriers
    // at once (algorithm 22), the octave, the twelfth and a second, buzzier
    // fundamental; it is detuned from them, so their tone moves like a
    // section's while their level holds.
    {"BRASS SECT", 22, 5,
     {{{62, 45, 50, 55, 99, 96, 94, 0}, 99, 1, 0, 0, 2, 1},
      {{55, 40, 40, 55, 99, 90, 86, 0}, 80, 1, 0, 0, 3, 1},
      {{62, 45, 50, 55, 99, 96, 94, 0}, 88, 2, 0, 0, 2, 1},
      {{62, 45, 50, 55, 99, 96, 94, 0}, 82, 3, 0, 0, 2, 1},
      {{62, 45, 50, 55, 99, 96, 94, 0}, 88, 1, 0, 0, 2, 1},
      {{52, 40, 40, 55, 99, 90, 86, 0}, 72, 1, 0, 3, 3, 1}},
     {}},
    // A trumpet: the chain 3>2>1 (algorithm 19) gives a bright, buzzing
    // carrier; operator 6 colours the fundamental and the octave.
    {"TRUMPET   ", 19, 3,
     {{{65, 45, 50, 55, 99, 96, 94, 0}, 99, 1, 0, 0, 2, 1},
      {{55, 40, 40, 55, 99, 92, 88, 0}, 80, 1, 0, 0, 3, 1},
      {{55, 40, 40, 55, 99, 92, 88, 0}, 65, 1, 0, 0, 3, 1},
      {{65, 45, 50, 55, 99, 96, 94, 0}, 80, 1, 0, 2, 2, 1},
      {{65, 45, 50, 55, 99, 96, 94, 0}, 88, 2, 0, 0, 2, 1},
      {{55, 40, 40, 55, 99, 92, 88, 0}, 65, 1, 0, 0, 3, 1}},
     {}},
    // A French horn: mellow, small indices and a slower attack; a soft
    // octave from the second pair.
    {"FRENCHHORN", 2, 2,
     {{{55, 40, 50, 50, 99, 96, 95, 0}, 99, 1, 0, 0, 2, 1},
      {{48, 40, 40, 50, 99, 92, 90, 0}, 72, 1, 0, 0, 3, 1},
      {{55, 40, 50, 50, 99, 96, 95, 0}, 86, 2, 0, 0, 2, 1},
      {{48, 40, 40, 50, 99, 92, 90, 0}, 65, 1, 0, 1, 3, 1},
      kUnused,
      kUnused},
     {}},

    // --- Strings: a bowed attack, sustained, a gentle release and a
    // delayed vibrato.

    // A string section: three pairs (algorithm 5), each a carrier with a
    // modest ratio-1 modulator; a soft carrier 5 steps sharp thickens the
    // fundamental into a section, 14 dB down so that it cannot beat it
    // away, and the octave adds the bow.
    {"STRINGS   ", 5, 3,
     {{{48, 30, 40, 45, 99, 97, 96, 0}, 99, 1, 0, 0, 1, 1},
      {{45, 30, 40, 45, 99, 95, 92, 0}, 72, 1, 0, 0, 2, 1},
      {{48, 30, 40, 45, 99, 97, 96, 0}, 80, 1, 0, 5, 1, 1},
      {{45, 30, 40, 45, 99, 95, 92, 0}, 72, 1, 0, 0, 2, 1},
      {{48, 30, 40, 45, 99, 97, 96, 0}, 90, 2, 0, 0, 1, 1},
      {{45, 30, 40, 45, 99, 95, 92, 0}, 68, 1, 0, 0, 2, 1}},
     {kDefaultLfoSpeed, 60, 8, 3}},
    // A solo violin: a brighter bow from the chain 6>5>4>3 (algorithm 2),
    // a clear vibrato after a moment.
    {"VIOLIN    ", 2, 3,
     {{{55, 30, 40, 50, 99, 97, 96, 0}, 99, 1, 0, 0, 1, 1},
      {{50, 30, 40, 50, 99, 95, 92, 0}, 78, 1, 0, 0, 2, 1},
      {{55, 30, 40, 50, 99, 97, 96, 0}, 88, 2, 0, 0, 1, 1},
      {{50, 30, 40, 50, 99, 95, 92, 0}, 70, 2, 0, 2, 2, 1},
      {{50, 30, 40, 50, 99, 95, 92, 0}, 55, 1, 0, 0, 2, 1},
      kUnused},
     {37, 50, 12, 3}},
    // A cello: darker, a ratio 1/2 modulator for body and a softer
    // octave (algorithm 1).
    {"CELLO     ", 1, 2,
     {{{52, 30, 40, 48, 99, 97, 96, 0}, 99, 1, 0, 0, 1, 1},
      {{48, 30, 40, 48, 99, 95, 92, 0}, 74, 0, 0, 0, 2, 1},
      {{52, 30, 40, 48, 99, 97, 96, 0}, 86, 2, 0, 0, 1, 1},
      {{48, 30, 40, 48, 99, 95, 92, 0}, 68, 1, 0, 2, 2, 1},
      kUnused,
      kUnused},
     {33, 55, 10, 3}},

    // --- Organs: every operator a carrier or nearly so, the envelope on
    // and off like a switch.

    // A drawbar organ: six sine carriers (algorithm 32) at the footages
    // 16', 8', 4', 2 2/3', 2' and 1'.
    {"DRAWBAR   ", 32, 0,
     {{{99, 99, 99, 80, 99, 99, 99, 0}, 90, 0, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 97, 1, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 92, 2, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 85, 3, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 85, 4, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 80, 8, 0, 0}},
     {}},
    // A percussive organ: drawbars at 8', 4' and 2', and a third harmonic
    // that decays at once, the percussion of a tonewheel organ.
    {"PERC ORGAN", 32, 0,
     {{{99, 99, 99, 80, 99, 99, 99, 0}, 97, 1, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 90, 2, 0, 0},
      {{99, 55, 99, 80, 99, 0, 0, 0}, 90, 3, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 82, 4, 0, 0},
      {{99, 99, 99, 80, 99, 99, 99, 0}, 80, 0, 0, 0},
      kUnused},
     {}},
    // A pipe organ: a slower speech, flue pipes at 8', 4', 2' and 16', and
    // a breath of feedback noise on the 8' (algorithm 31).
    {"PIPE ORGAN", 31, 6,
     {{{75, 99, 99, 60, 99, 99, 99, 0}, 97, 1, 0, 0},
      {{75, 99, 99, 60, 99, 99, 99, 0}, 92, 2, 0, 0},
      {{75, 99, 99, 60, 99, 99, 99, 0}, 80, 4, 0, 0},
      {{75, 99, 99, 60, 99, 99, 99, 0}, 88, 0, 0, 0},
      {{75, 99, 99, 60, 99, 99, 99, 0}, 85, 1, 0, 0},
      {{80, 60, 99, 60, 99, 40, 40, 0}, 45, 1, 0, 0}},
     {}},

    // --- Basses: the energy stays near the fundamental.

    // A synth bass: feedback on operator 6 (algorithm 3) for a sawtooth,
    // a modulator index that falls like a closing filter.
    {"SYNTH BASS", 3, 6,
     {{{99, 50, 35, 60, 99, 88, 82, 0}, 99, 1, 0, 0, 2, 0},
      {{99, 50, 40, 60, 99, 70, 60, 0}, 80, 1, 0, 0, 3, 0},
      {{99, 60, 40, 60, 99, 50, 40, 0}, 60, 1, 0, 0, 2, 0},
      {{99, 50, 35, 60, 99, 88, 82, 0}, 97, 1, 0, 0, 2, 0},
      {{99, 50, 40, 60, 99, 70, 60, 0}, 70, 1, 0, 0, 3, 0},
      {{99, 60, 40, 60, 99, 60, 50, 0}, 65, 1, 0, 0, 2, 0}},
     {}},
    // A finger-played electric bass: round, a soft ratio 3 pluck.
    {"E.BASS    ", 5, 0,
     {{{99, 40, 30, 60, 99, 85, 0, 0}, 99, 1, 0, 0, 2, 0},
      {{99, 50, 35, 60, 99, 60, 0, 0}, 74, 1, 0, 0, 3, 0},
      {{99, 40, 30, 60, 99, 85, 0, 0}, 95, 1, 0, 0, 2, 0},
      {{99, 70, 40, 60, 99, 0, 0, 0}, 58, 3, 0, 0, 3, 0},
      {{99, 40, 30, 60, 99, 85, 0, 0}, 70, 2, 0, 0, 2, 0},
      kUnused},
     {}},
    // A slapped bass: a bright, brief snap at ratio 5 over a full low
    // note (algorithm 7).
    {"SLAP BASS ", 7, 0,
     {{{99, 45, 30, 60, 99, 80, 0, 0}, 99, 1, 0, 0, 2, 0},
      {{99, 55, 35, 60, 99, 55, 0, 0}, 76, 1, 0, 0, 3, 0},
      {{99, 45, 30, 60, 99, 80, 0, 0}, 95, 1, 0, 0, 2, 0},
      {{99, 80, 40, 60, 99, 0, 0, 0}, 70, 5, 0, 0, 4, 0},
      {{99, 65, 40, 60, 99, 0, 0, 0}, 60, 2, 0, 0, 3, 0},
      kUnused},
     {}},

    // --- Flutes: nearly sine tones with a breathy onset, held.

    // A flute: a soft second harmonic, a ratio 2 carrier behind, and a
    // second fundamental breathed on by operator 6's feedback noise, which
    // fades as the tone settles; a delayed vibrato.
    {"FLUTE     ", 5, 7,
     {{{60, 40, 50, 55, 99, 97, 96, 0}, 99, 1, 0, 0, 1, 1},
      {{60, 40, 50, 55, 99, 92, 88, 0}, 58, 1, 0, 0, 2, 1},
      {{55, 40, 50, 55, 99, 95, 94, 0}, 72, 2, 0, 0, 1, 1},
      kUnused,
      {{60, 40, 50, 55, 99, 97, 96, 0}, 90, 1, 0, 0, 1, 1},
      {{75, 55, 50, 55, 99, 40, 30, 0}, 60, 1, 0, 0, 0, 1}},
     {36, 45, 8, 3}},
    // A pan flute: a chiff of a fast-falling modulator before the tone
    // settles (algorithm 7).
    {"PAN FLUTE ", 7, 0,
     {{{62, 40, 50, 55, 99, 97, 96, 0}, 99, 1, 0, 0, 1, 1},
      {{85, 60, 50, 55, 99, 50, 45, 0}, 78, 1, 0, 0, 2, 1},
      {{62, 40, 50, 55, 99, 97, 96, 0}, 90, 1, 0, 0, 1, 1},
      {{85, 60, 50, 55, 99, 40, 30, 0}, 65, 3, 0, 0, 2, 1},
      {{85, 60, 50, 55, 99, 30, 20, 0}, 55, 1, 0, 0, 2, 1},
      kUnused},
     {34, 55, 6, 3}},

    // --- Pads: slow to rise, held, slow to fade.

    // A warm pad: three pairs (algorithm 5) rising over half a second,
    // small indices. The modulators are detuned from their carriers, so
    // the tone turns slowly; a soft detuned unison and an octave widen it.
    {"WARM PAD  ", 5, 2,
     {{{40, 30, 40, 38, 99, 99, 99, 0}, 99, 1, 0, 0, 1, 0},
      {{38, 30, 40, 38, 99, 92, 90, 0}, 68, 1, 0, 3, 1, 0},
      {{40, 30, 40, 38, 99, 99, 99, 0}, 80, 1, 0, 6, 1, 0},
      {{38, 30, 40, 38, 99, 92, 90, 0}, 65, 1, 0, 0, 1, 0},
      {{40, 30, 40, 38, 99, 99, 99, 0}, 90, 2, 0, 0, 1, 0},
      {{38, 30, 40, 38, 99, 92, 90, 0}, 62, 1, 0, -5, 1, 0}},
     {30, 70, 5, 2}},
    // A glass pad: ratio 3 and 7 modulators shimmer over the slow rise.
    {"GLASS PAD ", 5, 0,
     {{{42, 30, 40, 38, 99, 99, 99, 0}, 99, 1, 0, 0, 1, 0},
      {{35, 30, 40, 38, 99, 95, 92, 0}, 62, 3, 0, 0, 1, 0},
      {{42, 30, 40, 38, 99, 99, 99, 0}, 80, 1, 0, 5, 1, 0},
      {{35, 30, 40, 38, 99, 95, 92, 0}, 55, 7, 0, 0, 1, 0},
      {{42, 30, 40, 38, 99, 99, 99, 0}, 92, 2, 0, 0, 1, 0},
      {{35, 30, 40, 38, 99, 95, 92, 0}, 50, 1, 0, 0, 1, 0}},
     {30, 60, 4, 2}},
    // A choir: a ratio 3 carrier as the vowel's formant over two detuned
    // ratio-1 carriers, a gentle vibrato.
    {"CHOIR     ", 5, 0,
     {{{45, 30, 40, 40, 99, 99, 99, 0}, 99, 1, 0, 0, 1, 0},
      {{42, 30, 40, 40, 99, 95, 92, 0}, 60, 1, 0, 0, 1, 0},
      {{45, 30, 40, 40, 99, 99, 99, 0}, 88, 3, 0, 0, 1, 0},
      {{42, 30, 40, 40, 99, 95, 92, 0}, 50, 1, 0, 0, 1, 0},
      {{45, 30, 40, 40, 99, 99, 99, 0}, 80, 1, 0, 4, 1, 0},
      {{42, 30, 40, 40, 99, 95, 92, 0}, 58, 1, 0, 0, 1, 0}},
     {36, 40, 8, 3}},

    // --- Effects.

    // Wind: feedback noise from operator 6 through the chain 6>5>4>3
    // (algorithm 1) over a low hum an octave down, swelling slowly and
    // dying away.
    {"WIND      ", 1, 7,
     {{{30, 30, 35, 35, 99, 97, 95, 0}, 95, 0, 0, 0},
      kUnused,
      {{30, 30, 35, 35, 99, 97, 95, 0}, 99, 1, 0, 0},
      {{30, 30, 35, 35, 99, 97, 95, 0}, 68, 1, 0, 0},
      {{30, 30, 35, 35, 99, 97, 95, 0}, 72, 1, 0, 0},
      {{30, 30, 35, 35, 99, 97, 95, 0}, 85, 1, 0, 0}},
     {}},
    // A flying saucer: sines at ratios 2, 2 detuned 7 steps and 3.03 beat
    // against each other; a fast, deep vibrato warbles them.
    {"UFO       ", 32, 0,
     {{{50, 40, 40, 40, 99, 97, 96, 0}, 95, 2, 0, 0},
      {{50, 40, 40, 40, 99, 97, 96, 0}, 92, 2, 0, 7},
      {{50, 40, 40, 40, 99, 97, 96, 0}, 85, 3, 1, 0},
      kUnused,
      kUnused,
      kUnused},
     {60, 0, 60, 5}},
};
// clang-format on

dx7_operator to_operator(const Operator& o) {
  dx7_operator op{};
  op.OP_EG_R1 = o.eg.r1;
  op.OP_EG_R2 = o.eg.r2;
  op.OP_EG_R3 = o.eg.r3;
  op.OP_EG_R4 = o.eg.r4;
  op.OP_EG_L1 = o.eg.l1;
  op.OP_EG_L2 = o.eg.l2;
  op.OP_EG_L3 = o.eg.l3;
  op.OP_EG_L4 = o.eg.l4;
  op.LEV_SCL_BRK_PT = kBreakPointC3;
  op.OSC_RATE_SCALE = o.rate_scale;
  op.OSC_DETUNE = static_cast<std::uint8_t>(kNoDetune + o.detune);
  op.KEY_VEL_SENS = o.velocity;
  op.OUTPUT_LEV = o.level;
  op.OSC_MODE = 0;  // a ratio to the key
  op.FREQ_COARSE = o.coarse;
  op.FREQ_FINE = o.fine;
  return op;
}

voice_fields to_voice(const Design& d) {
  voice_fields voice{};
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    voice.operators[kOperatorCount - 1 - i] = to_operator(d.ops[i]);  // record 0 is operator 6
  }
  dx7_globals& g = voice.global;
  g.PITCH_EG_R1 = g.PITCH_EG_R2 = g.PITCH_EG_R3 = g.PITCH_EG_R4 = kFastest;
  g.PITCH_EG_L1 = g.PITCH_EG_L2 = g.PITCH_EG_L3 = g.PITCH_EG_L4 = kSteadyPitch;
  g.ALGORITHM = static_cast<std::uint8_t>(d.algorithm - 1);
  g.FEEDBACK = d.feedback;
  g.OSC_KEY_SYNC = 1;
  g.LFO_SPEED = d.lfo.speed;
  g.LFO_DELAY = d.lfo.delay;
  g.LF_PT_MOD_DEP = d.lfo.depth;
  g.SYNC = 1;
  g.WAVE = kSineWave;
  g.LF_PT_MOD_SNS = d.lfo.sensitivity;
  g.TRANSPOSE = kMiddleC;
  std::memcpy(voice.name, d.name, kNameSize);
  return voice;
}

}  // namespace

bank_voices demo_voices() {
  bank_voices voices = {};
  for (std::size_t v = 0; v < kVoiceCount; ++v) voices[v] = to_voice(kDesigns[v]);
  return voices;
}

std::vector<unsigned char> demo_bank() {
  return make_dump(demo_voices());
}
