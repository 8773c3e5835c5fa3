#include "opcodes/oscillators.h"

#include <plugin.h>

#include <array>

#include "opcodes/csound_steps.h"
#include "orchestra/udo_constants.h"

namespace dx7 {
namespace {

// Csound's own sine table, which every piece has (table -1).
const FUNC *csound_sine(csnd::Csound *csound) {
  CSOUND *cs = csound->get_csound();
  MYFLT number = -1;
  return cs->FTFind(cs, &number);
}

SampleTime sample_time(csnd::Csound *csound) {
  return {1.0 / csound->sr()};
}

// The samples of this period that a note computes; those before and after
// it are silent.
template <typename Opcode>
Period period_of(const Opcode &op, MYFLT *out) {
  const uint32_t ksmps = op.insdshead->ksmps;
  const uint32_t from = op.insdshead->ksmps_offset;
  const uint32_t to = ksmps - op.insdshead->ksmps_no_end;
  for (uint32_t n = 0; n < from; ++n) out[n] = 0;
  for (uint32_t n = to; n < ksmps; ++n) out[n] = 0;
  return {from, to};
}

void silence(MYFLT *out, Period p) {
  for (uint32_t n = p.from; n < p.to; ++n) out[n] = 0;
}

// A buffer of one period's samples.
class Samples {
 public:
  void allocate(csnd::Csound *csound, uint32_t ksmps) {
    memory_.allocate(csound, static_cast<int>(ksmps));
  }
  double *data() { return memory_.data(); }

 private:
  csnd::AuxMem<MYFLT> memory_;
};

// Dx7Sine kfreq, kgain, iphase, isilent: a sine at kfreq Hz from phase
// iphase (cycles), times kgain (cycles) moving in a straight line over the
// period; silence when isilent is 1.
struct Sine : csnd::Plugin<1, 4> {
  int init() {
    sine_ = csound_sine(csound);
    if (sine_ == nullptr) return NOTOK;
    silent_ = inargs[3] == 1;
    oscillator_.start(*sine_, inargs[2], sample_time(csound));
    gain_ = Ramp();
    return OK;
  }
  int aperf() {
    MYFLT *out = outargs(0);
    const Period p = period_of(*this, out);
    if (silent_) {
      silence(out, p);
      return OK;
    }
    // an operator silent for the whole period only moves on
    if (gain_.silent(inargs[1])) {
      silence(out, p);
      oscillator_.skip(inargs[0], p);
      return OK;
    }
    oscillator_.fill(*sine_, inargs[0], gain_, inargs[1], out, p);
    return OK;
  }

 private:
  const FUNC *sine_ = nullptr;
  bool silent_ = false;
  TableOscillator oscillator_;
  Ramp gain_;
};

// Dx7Oscillator kfreq, kgain, amod, iphase, isilent: as Dx7Sine, its phase
// moved by amod (cycles).
struct Oscillator : csnd::Plugin<1, 5> {
  int init() {
    sine_ = csound_sine(csound);
    if (sine_ == nullptr) return NOTOK;
    silent_ = inargs[4] == 1;
    phasor_ = Phasor(inargs[3], sample_time(csound));
    gain_ = Ramp();
    return OK;
  }
  int aperf() {
    MYFLT *out = outargs(0);
    const Period p = period_of(*this, out);
    if (silent_) {
      silence(out, p);
      return OK;
    }
    // an operator silent for the whole period only moves on
    if (gain_.silent(inargs[1])) {
      silence(out, p);
      phasor_.skip(inargs[0], p);
      return OK;
    }
    const MYFLT *modulation = inargs(2);
    const double step = phasor_.step_of(inargs[0]);
    const double rise = gain_.start(inargs[1], p);
    for (uint32_t n = p.from; n < p.to; ++n) {
      const double phase = phasor_.next(step);
      out[n] = sine_at(*sine_, phase + modulation[n]) * gain_.next(rise);
    }
    return OK;
  }

 private:
  const FUNC *sine_ = nullptr;
  bool silent_ = false;
  Phasor phasor_;
  Ramp gain_;
};

// The loop of an operator that modulates itself, at sr equal to the loop's
// rate: its output, the mean of its last two scaled by twice `half`, moves
// its phase.
class SelfModulated {
 public:
  SelfModulated() = default;
  explicit SelfModulated(double half) : half_(half) {}
  // at hz, its gain moving to target over the period
  void run(const FUNC &sine, Phasor &phasor, double hz, Ramp &gain, double target, double *out,
           Period p) {
    const double step = phasor.step_of(hz);
    const double rise = gain.start(target, p);
    for (uint32_t n = p.from; n < p.to; ++n) {
      const double phase = phasor.next(step);
      const double y = sine_at(sine, phase + back_) * gain.next(rise);
      back_ = (y + last_) * half_;
      last_ = y;
      out[n] = y;
    }
  }

 private:
  double half_ = 0;
  double back_ = 0;  // what the last two outputs move the phase by
  double last_ = 0;
};

// How a feedback loop runs at another sr than its own.
struct LoopStart {
  double half;             // the share of each of the last two outputs
  double phase;            // cycles
  double loop_per_sample;  // the loop's samples a sample of the piece
};

// The same loop at its own rate, its samples read between at another sr.
class SelfModulatedLoop {
 public:
  SelfModulatedLoop() = default;
  explicit SelfModulatedLoop(const LoopStart &start) : start_(start), phase_(start.phase) {}
  // step: the loop's phase step, cycles
  void run(const FUNC &sine, double step, const double *gain, double *out, Period p) {
    for (uint32_t n = p.from; n < p.to; ++n) {
      const double needed = t_ + 1;
      while (count_ < needed) {
        const double y = sine_at(sine, phase_ + start_.half * (last_ + before_)) * gain[n];
        before_ = last_;
        last_ = y;
        phase_ = frac(phase_ + step);
        count_ += 1;
      }
      out[n] = before_ + (last_ - before_) * (t_ - count_ + 2);
      t_ += start_.loop_per_sample;
    }
  }

 private:
  LoopStart start_{0, 0, 1};
  double phase_ = 0;
  double last_ = 0;    // the loop's latest output
  double before_ = 0;  // and the one before it
  double count_ = 0;   // the loop's samples so far
  double t_ = 0;       // this sample's time, in the loop's samples
};

// Dx7FeedbackOperator kfreq, kgain, ifeedback, iphase, isilent: an
// operator that modulates itself by ifeedback (Dx7Feedback's share).
struct FeedbackOperator : csnd::Plugin<1, 5> {
  int init() {
    sine_ = csound_sine(csound);
    if (sine_ == nullptr) return NOTOK;
    silent_ = inargs[4] == 1;
    const double half = inargs[2] / 2;
    at_loop_rate_ = kEngineRate == csound->sr();
    phasor_ = Phasor(inargs[3], sample_time(csound));
    self_ = SelfModulated(half);
    loop_ = SelfModulatedLoop({half, inargs[3], kEngineRate / csound->sr()});
    gain_ = Ramp();
    was_ = 0;
    zeros_ = 0;
    amplitude_.allocate(csound, insdshead->ksmps);
    return OK;
  }
  int aperf() {
    MYFLT *out = outargs(0);
    const Period p = period_of(*this, out);
    if (silent_) {
      silence(out, p);
      return OK;
    }
    const double hz = inargs[0];
    const double gain = inargs[1];
    if (!at_loop_rate_) {
      gain_.fill(gain, amplitude_.data(), p);
      loop_.run(*sine_, hz / kEngineRate, amplitude_.data(), out, p);
      return OK;
    }
    // from the second period whose gain is 0 throughout the loop holds
    // nothing: it need not run
    zeros_ = gain == 0 && was_ == 0 ? zeros_ + 1 : 0;
    was_ = gain;
    if (zeros_ >= 2) {
      silence(out, p);
      phasor_.skip(hz, p);
      return OK;
    }
    self_.run(*sine_, phasor_, hz, gain_, gain, out, p);
    return OK;
  }

 private:
  const FUNC *sine_ = nullptr;
  bool silent_ = false;
  bool at_loop_rate_ = true;
  Phasor phasor_;
  SelfModulated self_;
  SelfModulatedLoop loop_;
  Ramp gain_;
  double was_ = 0;     // the gain at the end of the period before
  int zeros_ = 0;      // periods in a row whose gain is 0 throughout
  Samples amplitude_;  // the gains of a period, for the loop at another rate
};

// Dx7FeedbackLoop icount, kf1, kf2, kf3, kg1, kg2, kg3, ifeedback,
// iphase1, iphase2, iphase3: a loop of 2 or 3 operators in slots 1..3, the
// last one's output moving the first one's phase.
struct FeedbackLoop : csnd::Plugin<3, 11> {
  static constexpr std::size_t kSlots = 3;
  enum In { kCount, kFreq1 = 1, kGain1 = 4, kFeedback = 7, kPhase1 = 8 };

  int init() {
    sine_ = csound_sine(csound);
    if (sine_ == nullptr) return NOTOK;
    three_ = inargs[kCount] == 3;
    half_ = inargs[kFeedback] / 2;
    loop_per_sample_ = kEngineRate / csound->sr();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      phase_.at(slot) = inargs[kPhase1 + static_cast<int>(slot)];
      latest_.at(slot) = 0;
      before_.at(slot) = 0;
      gain_.at(slot) = Ramp();
      amplitude_.at(slot).allocate(csound, insdshead->ksmps);
    }
    count_ = 0;
    t_ = 0;
    return OK;
  }
  int aperf() {
    const std::array<MYFLT *, kSlots> out = {outargs(0), outargs(1), outargs(2)};
    const Period p = period_of(*this, out[0]);
    period_of(*this, out[1]);
    period_of(*this, out[2]);
    std::array<double, kSlots> step{};  // cycles a sample of the loop
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      const int at = static_cast<int>(slot);
      step.at(slot) = inargs[kFreq1 + at] / kEngineRate;
      gain_.at(slot).fill(inargs[kGain1 + at], amplitude_.at(slot).data(), p);
    }
    const bool at_loop_rate = loop_per_sample_ == 1;
    for (uint32_t n = p.from; n < p.to; ++n) {
      const double needed = at_loop_rate ? count_ + 1 : t_ + 1;
      while (count_ < needed) advance(step, n);
      if (at_loop_rate) {
        for (std::size_t slot = 0; slot < kSlots; ++slot) out.at(slot)[n] = latest_.at(slot);
        continue;
      }
      const double between = t_ - count_ + 2;  // how far between the last two
      t_ += loop_per_sample_;
      for (std::size_t slot = 0; slot < kSlots; ++slot) {
        out.at(slot)[n] = before_.at(slot) + (latest_.at(slot) - before_.at(slot)) * between;
      }
    }
    return OK;
  }

 private:
  // One of the loop's samples, with the gains of sample n.
  void advance(const std::array<double, kSlots> &step, uint32_t n) {
    const double last = three_ ? latest_[2] : latest_[1];
    const double before_last = three_ ? before_[2] : before_[1];
    before_ = latest_;
    latest_[0] =
        sine_at(*sine_, phase_[0] + half_ * (last + before_last)) * amplitude_[0].data()[n];
    latest_[1] = sine_at(*sine_, phase_[1] + latest_[0]) * amplitude_[1].data()[n];
    if (three_) latest_[2] = sine_at(*sine_, phase_[2] + latest_[1]) * amplitude_[2].data()[n];
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      phase_.at(slot) = frac(phase_.at(slot) + step.at(slot));
    }
    count_ += 1;
  }

  const FUNC *sine_ = nullptr;
  bool three_ = false;
  double half_ = 0;
  double loop_per_sample_ = 1;
  std::array<double, kSlots> phase_{};
  std::array<double, kSlots> latest_{};  // each slot's latest output
  std::array<double, kSlots> before_{};  // and the one before it
  double count_ = 0;
  double t_ = 0;
  std::array<Ramp, kSlots> gain_{};
  std::array<Samples, kSlots> amplitude_{};
};

}  // namespace

void add_oscillators(csnd::Csound *csound) {
  csnd::plugin<Sine>(csound, "Dx7Sine", "a", "kkii", csnd::thread::ia);
  csnd::plugin<Oscillator>(csound, "Dx7Oscillator", "a", "kkaii", csnd::thread::ia);
  csnd::plugin<FeedbackOperator>(csound, "Dx7FeedbackOperator", "a", "kkiii", csnd::thread::ia);
  csnd::plugin<FeedbackLoop>(csound, "Dx7FeedbackLoop", "aaa", "ikkkkkkiiii", csnd::thread::ia);
}

}  // namespace dx7
