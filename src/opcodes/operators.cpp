#include "opcodes/operators.h"

#include <plugin.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "opcodes/csound_steps.h"
#include "opcodes/engine_numbers.h"
#include "opcodes/envelopes.h"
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

// A voice's value at, kept to lo..hi: a damaged voice can hold any byte.
double value(const csnd::myfltvec &values, int at, double lo, double hi) {
  return std::clamp(whole(values[at]), lo, hi);
}

// An output or envelope level 0..99 on the instrument's scale 0..127.
double scaled(double level) {
  return level < 20 ? kLowLevels[static_cast<int>(std::min(level, 19.0))] : level + 28;
}

double key_hz(double key) {
  return kHzA4 * std::pow(2.0, (key - kKeyA4) / 12);
}

// Cents a ratio-mode detune step at key frequency hz.
double detune_step(double hz) {
  return kDetuneCents * std::log2(hz) * std::pow(hz, kDetuneSlope);
}

// The rate of internal rate q 0..63, microsteps a second.
double rate(double q) {
  return (4 + std::fmod(q, 4)) * std::pow(2.0, whole(q / 4)) / kRateSamples * kStaticsRate;
}

// Velocity 0..127's effect on the levels; kNoVelocity is none.
double velocity_effect(double velocity) {
  return kVelocities[static_cast<int>(whole(std::clamp(velocity, 0.0, 127.0) / 2))];
}

// Keyboard level scaling of key at one operator's scaling values.
double level_scaling(double key, const csnd::myfltvec &voice, int at) {
  const double offset = key - value(voice, at, 0, 99) - 17;
  const bool right = offset >= 0;
  const double group = whole(right ? (offset + 1) / 3 : (1 - offset) / 3);
  const double depth = value(voice, at + (right ? 2 : 1), 0, 99);
  const double curve = value(voice, at + (right ? 4 : 3), 0, 3);
  double scale = 0;
  if (curve == 0 || curve == 3) {
    scale = whole(group * depth * kLinearScaling);
  } else {
    scale = whole(kExpCurve[static_cast<int>(std::min(group, 32.0))] * depth * kLinearScaling / 8);
  }
  return curve < 2 ? -scale : scale;
}

// One operator's values that the steps use.
struct Operator {
  double pitch = 0;     // Hz before pitch offsets
  double factor = 0;    // a ratio-mode operator's ratio to the key
  double detune = 0;    // -7..7
  double ratio = 0;     // 1 in ratio mode
  double fixed = 0;     // 1 at a fixed frequency
  double amp_sens = 0;  // amplitude modulation's share
  double amp_on = 0;    // 1 with amplitude modulation
  double scaled = 0;    // output level with level scaling, microsteps
  double sens = 0;      // velocity sensitivity 0..7
  double output = 0;    // output level with velocity, microsteps
};

// Microsteps that velocity 0..127 adds to an operator's level.
double velocity_shift(const Operator &o, double velocity) {
  return 16 * std::floor((o.sens * (velocity_effect(velocity) - kNoVelocity) + 7) / 8);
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

struct Operators : csnd::Plugin<5, 12> {
  enum In {
    kOps,
    kVoice,
    kNote,
    kVelocity,
    kRelease,
    kPitch,
    kAm,
    kSteps,
    kFrac,
    kAll,
    kNowVelocity,
    kBase
  };
  enum Out { kNow, kFreq, kTail, kPhase, kSilentOut };

  int init();
  int kperf();

 private:
  void setup(std::size_t op, const csnd::myfltvec &ops, const csnd::myfltvec &voice, double time);
  void gains(const Six &levels, bool changed);
  void frequencies(double base);

  Segments segments_;
  Envelopes envelopes_;
  std::array<Operator, kOperators> op_{};
  Six gain_{};
  Six before_{};
  Six freq_{};
  Six shift_{};  // microsteps from the note's own velocity's levels
  bool shifted_ = false;
  bool amplitude_ = false;
  double note_ = 0;
  double velocity_ = 0;
  double base_before_ = 0;
};

void Operators::setup(std::size_t op, const csnd::myfltvec &ops, const csnd::myfltvec &voice,
                      double time) {
  const int n = static_cast<int>(op);
  const int base = kOperatorValues * n;
  const double key = note_;
  const double level =
      std::min(127.0, scaled(value(ops, base + kOutputLevelAt, 0, 99)) +
                          level_scaling(key, voice, kScalingAt + kScalingValues * n));
  Operator &o = op_[op];
  o.sens = value(ops, base + kVelocitySensAt, 0, 7);
  o.scaled = 32 * level;
  o.output = std::max(0.0, 32 * level + velocity_shift(o, velocity_));
  const double scaling = value(ops, base + kRateScaleAt, 0, 7);
  const double rate_delta = whole(scaling * std::clamp(whole(key / 3) - 7, 0.0, 31.0) / 8);
  segments_.first_to_zero[op] = value(ops, base + kLevel1At, 0, 99) == 0;
  for (std::size_t seg = 0; seg < kSegments; ++seg) {
    const int at_rate = base + kRate1At + static_cast<int>(seg);
    const double r = value(ops, at_rate, 0, 99);
    const double l = value(ops, base + kLevel1At + static_cast<int>(seg), 0, 99);
    const bool first = seg == 0 && segments_.first_to_zero[op];
    const std::size_t at = kSegments * op + seg;
    segments_.target[at] = std::max(kFloor, 64 * whole(scaled(l) / 2) + o.output - kLevelOffset);
    segments_.speed[at] = rate(std::min(63.0, whole(r * kRateFactor) + rate_delta)) * kBlock;
    const double held = std::min(99.0, r + rate_delta);
    double counts = held < 77 ? kStatics[static_cast<int>(std::min(held, 76.0))] : 20 * (99 - held);
    counts /= first && held < 77 ? 20 : 1;
    segments_.wait[at] = counts / kStaticClock;
  }
  const std::size_t at = kSegments * op;
  const double high =
      std::max({segments_.target[at], segments_.target[at + 1], segments_.target[at + 2]});
  const double last = segments_.target[at + 3];
  const double q4 =
      std::min(63.0, whole(value(ops, base + kRate1At + 3, 0, 99) * kRateFactor) + rate_delta);
  outargs.vector_data<MYFLT>(kTail)[n] =
      last >= kSilent ? -1 : std::max(0.0, high - kSilent) / rate(q4);
  outargs.vector_data<MYFLT>(kSilentOut)[n] = std::max(high, last) < kSilent ? 1 : 0;
  const double mode = value(ops, base + kModeAt, 0, 1);
  o.factor = std::max(0.0, ops[base + kFactorAt]);
  o.detune = value(ops, base + kDetuneAt, -7, 7);
  o.ratio = 1 - mode;
  o.fixed = mode;
  o.pitch = frequency(o, key);
  const double ams = value(ops, base + kAmpModSensAt, 0, 3);
  o.amp_sens = kAmpSens[static_cast<int>(ams)];
  o.amp_on = ams > 0 ? 1 : 0;
  amplitude_ = amplitude_ || ams > 0;
  const bool sync = value(voice, kOscSyncAt, 0, 1) == 1;
  outargs.vector_data<MYFLT>(kPhase)[n] = sync ? 0 : frac(o.pitch * time);
}

int Operators::init() {
  csnd::myfltvec &ops = inargs.vector_data<MYFLT>(kOps);
  csnd::myfltvec &voice = inargs.vector_data<MYFLT>(kVoice);
  if (ops.len() < kOperators * kOperatorValues || voice.len() < kVoiceTableValues) {
    return csound->init_error("Dx7Operators: the voice's arrays are too short");
  }
  for (int out = 0; out < 5; ++out) outargs.vector_data<MYFLT>(out).init(csound, kOperators);
  note_ = inargs[kNote];
  velocity_ = inargs[kVelocity];
  CSOUND *cs = csound->get_csound();
  // Csound's times at init: the periods so far times 1/kr
  const double time = static_cast<double>(cs->GetKcounter(cs)) * (1.0 / cs->GetKr(cs));
  amplitude_ = false;
  for (std::size_t op = 0; op < kOperators; ++op) setup(op, ops, voice, time);
  envelopes_ = Envelopes(&segments_);
  gain_.fill(0);
  before_.fill(0);
  freq_.fill(0);
  shift_.fill(0);
  shifted_ = false;
  base_before_ = note_;
  for (int op = 0; op < static_cast<int>(kOperators); ++op)
    outargs.vector_data<MYFLT>(kNow)[op] = 0;
  return OK;
}

// The gains from the levels, with amplitude modulation kam.
void Operators::gains(const Six &levels, bool changed) {
  if (!(changed || amplitude_ || shifted_)) return;
  const double am = inargs[kAm];
  for (std::size_t op = 0; op < kOperators; ++op) {
    double log = levels[op] / kMicrostepsAnOctave;
    if (amplitude_) {
      double keep = op_[op].amp_sens * (am * kAmpModScale);
      keep = std::clamp(1 - std::exp(keep + kAmpModBase) / kFullLevel, 0.0, 1.0);
      log = log * (keep * op_[op].amp_on + (1 - op_[op].amp_on));
    }
    const double gain = std::pow(2.0, log - kGainOctaves);
    gain_[op] = gain * (gain >= kMute ? 1 : 0);
  }
}

// The frequencies: ratio-mode operators follow kpitch, fixed ones kall.
void Operators::frequencies(double base) {
  if (base != base_before_) {
    base_before_ = base;
    const double hz = key_hz(base);
    const double step = detune_step(hz);
    for (Operator &o : op_) {
      const double on_key = o.factor * hz * std::pow(2.0, o.detune * step / 1200);
      o.pitch = on_key * o.ratio + o.pitch * o.fixed;
    }
  }
  const double sr = csound->sr();
  for (std::size_t op = 0; op < kOperators; ++op) {
    const Operator &o = op_[op];
    double hz = o.pitch * std::pow(2.0, o.ratio * inargs[kPitch] + o.fixed * inargs[kAll]);
    hz = hz - std::floor(hz / sr) * sr;
    freq_[op] = hz;
  }
}

int Operators::kperf() {
  const double steps = inargs[kSteps];
  if (steps > 0) {
    const bool changed = envelopes_.step(static_cast<int>(steps), inargs[kRelease] == 1);
    Six levels = envelopes_.levels();
    const double now_velocity = inargs[kNowVelocity];
    if (now_velocity >= 0 && (now_velocity != velocity_ || shifted_)) {
      shifted_ = true;
      const double glide = std::min(1.0, steps * kBlock / kVelocityGlide);
      for (std::size_t op = 0; op < kOperators; ++op) {
        double wanted = velocity_shift(op_[op], now_velocity) + op_[op].scaled;
        wanted = std::clamp(wanted, 0.0, kFullLevel) - op_[op].output;
        shift_[op] = shift_[op] + (wanted - shift_[op]) * glide;
        levels[op] = std::clamp(levels[op] + shift_[op], 0.0, kFullLevel);
      }
    }
    before_ = gain_;
    gains(levels, changed);
    const double base = inargs[kBase];
    frequencies(base < 0 ? note_ : base);
  }
  const double fraction = inargs[kFrac];
  csnd::myfltvec &now = outargs.vector_data<MYFLT>(kNow);
  csnd::myfltvec &freq = outargs.vector_data<MYFLT>(kFreq);
  for (std::size_t op = 0; op < kOperators; ++op) {
    const int n = static_cast<int>(op);
    now[n] = before_[op] + (gain_[op] - before_[op]) * fraction;
    freq[n] = freq_[op];
  }
  return OK;
}

}  // namespace

void add_operators(csnd::Csound *csound) {
  csnd::plugin<Operators>(csound, "Dx7Operators", "k[]k[]i[]i[]i[]", "i[]i[]iikkkkkOJJ",
                          csnd::thread::ik);
}

}  // namespace dx7
