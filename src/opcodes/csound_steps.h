// The arithmetic of the Csound opcodes that the pure engine is written in
// (interp, phasor, tablei, poscil and frac, as Csound 6 computes them), done
// in the same order, so that the native engine gives the pure engine's
// samples.
#pragma once

#include <csdl.h>

#include <cmath>
#include <cstdint>

#include "opcodes/voice_values.h"

namespace dx7 {

// The samples of a period that an opcode computes, from..to-1.
struct Period {
  uint32_t from;
  uint32_t to;
};

// A sample's length, s: 1/sr, as Csound's opcodes step by it.
struct SampleTime {
  double seconds;
};

// interp of a k-rate value: from the value of the period before (0 at
// first) to this one, a sample at a time.
class Ramp {
 public:
  void fill(double target, double *out, Period p) {
    const double step = start(target, p);
    for (uint32_t n = p.from; n < p.to; ++n) out[n] = next(step);
  }
  // The same a sample at a time: the step towards target, then each value.
  [[nodiscard]] double start(double target, Period p) const {
    return (target - before_) / static_cast<double>(p.to - p.from);
  }
  double next(double step) { return before_ += step; }
  // Whether the period towards target is 0 throughout.
  [[nodiscard]] bool silent(double target) const { return before_ == 0 && target == 0; }

 private:
  double before_ = 0;
};

// phasor at a k-rate frequency: the phase (cycles, 0..1) of each sample.
class Phasor {
 public:
  Phasor() = default;
  // (a negative start leaves the phase at 0)
  Phasor(double start, SampleTime sample)
      : phase_(start >= 0 ? start - whole(start) : 0), one_over_sr_(sample.seconds) {}
  void fill(double hz, double *out, Period p) {
    const double step = step_of(hz);
    for (uint32_t n = p.from; n < p.to; ++n) out[n] = next(step);
  }
  // The same a sample at a time: the step at hz, then each phase.
  [[nodiscard]] double step_of(double hz) const { return hz * one_over_sr_; }
  double next(double step) {
    const double now = phase_;
    phase_ += step;
    if (phase_ >= 1.0) {
      phase_ -= 1.0;
    } else if (phase_ < 0.0) {
      phase_ += 1.0;
    }
    return now;
  }
  // Moves on over a period whose phases are not needed.
  void skip(double hz, Period p) {
    const double step = step_of(hz);
    for (uint32_t n = p.from; n < p.to; ++n) next(step);
  }

 private:
  double phase_ = 0;
  double one_over_sr_ = 0;  // 1/sr, as Csound's opcodes use it
};

// tablei of Csound's sine table at phase x (cycles), wrapping.
inline double sine_at(const FUNC &sine, double x) {
  const double index = x * static_cast<double>(sine.flen);
  // floor, without the library call it takes where the machine has no
  // rounding instruction (the same value for any index an int holds)
  auto at = static_cast<int32_t>(index);
  at -= index < at ? 1 : 0;
  const double fraction = index - at;
  at &= sine.lenmask;
  const double below = sine.ftable[at];
  return below + (sine.ftable[at + 1] - below) * fraction;
}

// poscil of Csound's sine table: its phase in table points.
class TableOscillator {
 public:
  void start(const FUNC &sine, double phase, SampleTime sample) {
    one_over_sr_ = sample.seconds;
    points_ = static_cast<double>(sine.flen);
    at_ = phase >= 0 ? phase * points_ : 0;
    while (at_ >= points_) at_ -= points_;
  }
  // out = the gain, moving to target over the period, times the sine, at hz
  void fill(const FUNC &sine, double hz, Ramp &gain, double target, double *out, Period p) {
    const double step = hz * points_ * one_over_sr_;
    const double rise = gain.start(target, p);
    for (uint32_t n = p.from; n < p.to; ++n) {
      const auto point = static_cast<int32_t>(at_);
      const double fraction = at_ - point;
      const double below = sine.ftable[point];
      out[n] = gain.next(rise) * (below + (sine.ftable[point + 1] - below) * fraction);
      move(step);
    }
  }
  // Moves on over a period whose samples are not needed.
  void skip(double hz, Period p) {
    const double step = hz * points_ * one_over_sr_;
    for (uint32_t n = p.from; n < p.to; ++n) move(step);
  }

 private:
  void move(double step) {
    at_ += step;
    while (at_ >= points_) at_ -= points_;
    while (at_ < 0.0) at_ += points_;
  }

  double points_ = 0;
  double at_ = 0;
  double one_over_sr_ = 0;
};

}  // namespace dx7
