#include "opcodes/note_setup.h"

#include <algorithm>
#include <cmath>

#include "opcodes/engine_numbers.h"
#include "opcodes/voice_values.h"
#include "orchestra/udo_constants.h"
#include "score/instrument_fields.h"

namespace dx7 {
namespace {

constexpr double kBlock = static_cast<double>(kEngineBlock) / kEngineRate;         // s: a step
constexpr double kStaticClock = double{kEngineRate} * kEngineRate / kStaticsRate;  // counts a s
constexpr int kOperatorValues = kOperatorTableValues;
constexpr int kKeyA4 = 69;
constexpr double kHzA4 = 440;

// Csound's round: to the nearest, halves to even.
double rounded(double x) {
  return std::nearbyint(x);
}

// An output or envelope level 0..99 on the instrument's scale 0..127.
double scaled(double level) {
  return level < 20 ? entry(kLowLevels, level) : level + 28;
}

// The rate of internal rate q 0..63, microsteps a second.
double rate(double q) {
  return (4 + std::fmod(q, 4)) * std::pow(2.0, whole(q / 4)) / kRateSamples * kStaticsRate;
}

// Keyboard level scaling of key at one operator's scaling values.
double level_scaling(double key, const double *voice, int at) {
  const double offset = key - value(voice, at, 0, 99) - 17;
  const bool right = offset >= 0;
  const double group = whole(right ? (offset + 1) / 3 : (1 - offset) / 3);
  const double depth = value(voice, at + (right ? 2 : 1), 0, 99);
  const double curve = value(voice, at + (right ? 4 : 3), 0, 3);
  double scale = 0;
  if (curve == 0 || curve == 3) {
    scale = whole(group * depth * kLinearScaling);
  } else {
    scale = whole(entry(kExpCurve, std::min(group, 32.0)) * depth * kLinearScaling / 8);
  }
  return curve < 2 ? -scale : scale;
}

// An operator's frequency at key before the pitch offsets, Hz: in ratio
// mode its factor times the key's, detuned by the key's pitch, at a fixed
// frequency its factor, raised by positive detune only.
double frequency(const Operator &o, double key) {
  const double hz = key_hz(key);
  if (o.fixed == 0) return hz * o.factor * std::pow(2.0, o.detune * detune_step(hz) / 1200);
  // the tables give four figures; the instrument plays 10 ^ (hundredths of a
  // decade), except the two values of its own that are further off
  const double steps = o.factor > 0 ? 100 * std::log10(o.factor) : 0;
  const double fixed =
      std::fabs(steps - rounded(steps)) < 0.03 ? std::pow(10.0, rounded(steps) / 100) : o.factor;
  return fixed * std::pow(2.0, std::max(0.0, o.detune) * kFixedDetune / 1200);
}

// Operator op's levels and envelope segments.
void setup_levels(NoteSetup &note, std::size_t op, const double *ops, const double *voice,
                  const NoteStart &start) {
  const double key = start.key;
  const int n = static_cast<int>(op);
  const int base = kOperatorValues * n;
  Operator &o = note.operators[op];
  const double level =
      std::min(127.0, scaled(value(ops, base + kOutputLevelAt, 0, 99)) +
                          level_scaling(key, voice, kScalingAt + kScalingValues * n));
  o.sens = value(ops, base + kVelocitySensAt, 0, 7);
  o.scaled = 32 * level;
  o.output = std::max(0.0, 32 * level + velocity_shift(o, start.velocity));
  const double scaling = value(ops, base + kRateScaleAt, 0, 7);
  const double rate_delta = whole(scaling * limit(whole(key / 3) - 7, 0, 31) / 8);
  Segments &segments = note.segments;
  segments.first_to_zero[op] = value(ops, base + kLevel1At, 0, 99) == 0;
  for (std::size_t seg = 0; seg < kSegments; ++seg) {
    const double r = value(ops, base + kRate1At + static_cast<int>(seg), 0, 99);
    const double l = value(ops, base + kLevel1At + static_cast<int>(seg), 0, 99);
    const bool first = seg == 0 && segments.first_to_zero[op];
    const std::size_t at = kSegments * op + seg;
    segments.target[at] = std::max(kFloor, 64 * whole(scaled(l) / 2) + o.output - kLevelOffset);
    segments.speed[at] = rate(std::min(63.0, whole(r * kRateFactor) + rate_delta)) * kBlock;
    const double held = std::min(99.0, r + rate_delta);
    double counts = held < 77 ? entry(kStatics, held) : 20 * (99 - held);
    counts /= first && held < 77 ? 20 : 1;
    segments.wait[at] = counts / kStaticClock;
  }
  const std::size_t at = kSegments * op;
  const double high =
      std::max({segments.target[at], segments.target[at + 1], segments.target[at + 2]});
  const double last = segments.target[at + 3];
  const double q4 =
      std::min(63.0, whole(value(ops, base + kRate1At + 3, 0, 99) * kRateFactor) + rate_delta);
  note.tail[op] = last >= kSilent ? -1 : std::max(0.0, high - kSilent) / rate(q4);
  note.silent[op] = std::max(high, last) < kSilent ? 1 : 0;
}

// Operator op's frequency, amplitude modulation and start.
void setup_frequency(NoteSetup &note, std::size_t op, const double *ops, const double *voice,
                     const NoteStart &start) {
  const int base = kOperatorValues * static_cast<int>(op);
  Operator &o = note.operators[op];
  const double mode = value(ops, base + kModeAt, 0, 1);
  o.factor = std::max(0.0, ops[base + kFactorAt]);
  o.detune = value(ops, base + kDetuneAt, -7, 7);
  o.ratio = 1 - mode;
  o.fixed = mode;
  o.pitch = frequency(o, start.key);
  const double ams = value(ops, base + kAmpModSensAt, 0, 3);
  o.amp_sens = entry(kAmpSens, ams);
  o.amp_on = ams > 0 ? 1 : 0;
  note.amplitude = note.amplitude || ams > 0;
  const bool sync = value(voice, kOscSyncAt, 0, 1) == 1;
  note.start_phase[op] = sync ? 0 : frac(o.pitch * start.time);
}

}  // namespace

double key_hz(double key) {
  return kHzA4 * std::pow(2.0, (key - kKeyA4) / 12);
}

double detune_step(double hz) {
  return kDetuneCents * std::log2(hz) * std::pow(hz, kDetuneSlope);
}

double velocity_shift(const Operator &o, double velocity) {
  const double effect = entry(kVelocities, whole(limit(velocity, 0, 127) / 2));
  return 16 * std::floor((o.sens * (effect - kNoVelocity) + 7) / 8);
}

NoteSetup setup_note(const double *ops, const double *voice, const NoteStart &start) {
  NoteSetup note;
  for (std::size_t op = 0; op < kOperators; ++op) {
    setup_levels(note, op, ops, voice, start);
    setup_frequency(note, op, ops, voice, start);
  }
  return note;
}

}  // namespace dx7
