/*
 * Supplies three control-rate opcodes that turn time into DX7 pitch and amplitude modulation. The
 * clock cuts Csound periods of whatever length into control steps of one fixed length. The pitch
 * envelope and the LFO each take a step count as an input and advance by that many steps before
 * they output once, so their speed follows the steps and not ksmps. State belongs to each opcode
 * instance and is set up at init, where the voice's array is checked and decoded; later changes to
 * that array go unnoticed until the next init.
 */
#include "opcodes/modulation.h"

#include <plugin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "opcodes/csound_steps.h"
#include "opcodes/engine_numbers.h"
#include "opcodes/voice_values.h"
#include "orchestra/udo_constants.h"

namespace dx7 {
namespace {

constexpr double kBlock = static_cast<double>(kEngineBlock) / kEngineRate;  // s: a step
constexpr double kPi = 3.14159265358979323846;
// Bounds a step count before its cast to int, so a huge input can neither overflow the cast nor
// loop without end.
constexpr double kMostSteps = 1 << 20;  // steps of the controls a period may hold

// Csound's times: the performance's periods so far, s.
double performance_time(csnd::Csound *csound) {
  CSOUND *cs = csound->get_csound();
  return static_cast<double>(cs->GetKcounter(cs)) * (1.0 / cs->GetKr(cs));
}

// Dx7Clock: the steps of the controls that begin in this period, and how
// far the latest has gone by its end (0..1].
struct Clock : csnd::Plugin<2, 0> {
  int init() {
    next_ = 0;
    period_ = insdshead->ksmps / csound->sr();
    close_ = period_ * (1 - 1e-9);  // a step this near the end is at the end
    return OK;
  }
  int kperf() {
    double steps = 0;
    // With a period of 1.5 steps, the first period begins steps at 0 and 1, giving 2 steps with
    // the latest 0.5 gone. The remainder of 0.5 is carried over, so the next period begins 1 step,
    // which is wholly gone by its end.
    while (next_ < close_) {
      next_ += kBlock;
      steps += 1;
    }
    outargs[0] = steps;
    outargs[1] = (period_ - (next_ - kBlock)) / kBlock;
    next_ -= period_;
    return OK;
  }

 private:
  double next_ = 0;  // s from this period's start to the next step
  double period_ = 0;
  double close_ = 0;
};

// Dx7PitchEnvelope iVoice, krelease, ksteps, krestart: octaves.
struct PitchEnvelope : csnd::Plugin<1, 4> {
  static constexpr std::size_t kLast = 3;

  int init() {
    csnd::myfltvec &voice = inargs.vector_data<MYFLT>(0);
    if (voice.len() < kVoiceTableValues) {
      return csound->init_error("Dx7PitchEnvelope: the voice's array is too short");
    }
    for (std::size_t seg = 0; seg <= kLast; ++seg) {
      const double level = value(voice.data_array(), kPitchLevel1At + static_cast<int>(seg), 0, 99);
      const double rate = value(voice.data_array(), kPitchRate1At + static_cast<int>(seg), 0, 99);
      level_[seg] = entry(kPitchLevels, level) / 32;
      speed_[seg] = entry(kPitchRates, rate) / 21.3 * kBlock;
    }
    const auto [lowest, highest] = std::minmax_element(level_.begin(), level_.end());
    constant_ = *lowest == *highest;
    // The envelope sets out from level 4, the same level that a release returns to.
    now_ = level_[kLast];
    segment_ = 0;
    outargs[0] = now_;
    return OK;
  }
  int kperf() {
    if (constant_) {
      outargs[0] = now_;
      return OK;
    }
    const bool release = inargs[1] == 1;
    if (inargs[3] == 1) {
      now_ = level_[kLast];
      segment_ = 0;
    }
    const auto steps = static_cast<int>(limit(inargs[2], 0, kMostSteps));
    for (int n = 0; n < steps; ++n) {
      // Release cuts short segments 0 to 2 and heads for level 4 from wherever the pitch is.
      // Without it the envelope holds once segment 3 is reached; segment 4 means finished.
      if (release && segment_ < kLast) segment_ = kLast;
      if (segment_ < kLast || (segment_ == kLast && release)) {
        const double target = level_[segment_];
        const double step = speed_[segment_];
        // Clamping to the target makes the equality test below exact, so a segment cannot
        // overshoot and miss its end.
        now_ = now_ < target ? std::min(now_ + step, target) : std::max(now_ - step, target);
        if (now_ == target) segment_ += 1;
      }
    }
    outargs[0] = now_;
    return OK;
  }

 private:
  std::array<double, kLast + 1> level_{};  // octaves
  std::array<double, kLast + 1> speed_{};  // octaves a step
  bool constant_ = false;
  double now_ = 0;
  std::size_t segment_ = 0;
};

// Dx7Lfo ispeed, idelay, ipmd, iVoice, ksteps, kpitch2, kamp2, kfloor,
// istart, kstart: the pitch offset (octaves) and amplitude modulation 0..1.
struct Lfo : csnd::Plugin<2, 10> {
  enum In { kSpeed, kDelay, kPitchDepth, kVoice, kSteps, kPitch2, kAmp2, kBias, kStart, kRestart };
  enum Wave { kTriangle, kSawDown, kSawUp, kSquare, kSine, kSampleAndHold };

  int init();
  int kperf();

 private:
  [[nodiscard]] double wave() const;

  double freq_ = 0;  // Hz
  double wave_ = 0;
  bool sync_ = false;
  double silent_ = 0;  // s of the delay's silence
  double fade_ = 0;    // s of its fade in
  double pitch_sens_ = 0;
  double pitch_depth_ = 0;
  double amp_depth_ = 0;
  double phase_ = 0;   // cycles
  double random_ = 0;  // the sample-and-hold value, 0..255
  double elapsed_ = 0;
  // s: the latest start acted on; only a later kstart restarts the LFO
  double seen_ = 0;
};

int Lfo::init() {
  csnd::myfltvec &voice = inargs.vector_data<MYFLT>(kVoice);
  if (voice.len() < kVoiceTableValues) {
    return csound->init_error("Dx7Lfo: the voice's array is too short");
  }
  const double amd = value(voice.data_array(), kAmpModDepthAt, 0, 99);
  wave_ = value(voice.data_array(), kLfoWaveAt, 0, 5);
  sync_ = value(voice.data_array(), kLfoSyncAt, 0, 1) == 1;
  const double pms = value(voice.data_array(), kPitchModSensAt, 0, 7);
  const double speed = limit(whole(inargs[kSpeed]), 0, 99);
  const double delay = limit(whole(inargs[kDelay]), 0, 99);
  freq_ = entry(kLfoRates, speed) * kLfoTuning;
  silent_ = 0;
  fade_ = 0;
  if (delay != 0) {
    // A longer delay gives smaller divisors and so longer times. Delay 50: a = 49, c1 = 17 * 16 =
    // 272, c2 = 256. Delay 99: a = 0, c1 = 32, c2 = 128 from the lower bound.
    const double a = 99 - delay;
    const double c1 = (16 + std::fmod(a, 16)) * std::pow(2.0, 1 + whole(a / 16));
    const double c2 = std::max(128.0, c1 - std::fmod(c1, 128));
    silent_ = kLfoDelayTime / c1;
    fade_ = kLfoDelayTime / c2;
  }
  pitch_sens_ = entry(kPitchSens, pms);
  pitch_depth_ =
      whole(kLfoDepthScale * limit(whole(inargs[kPitchDepth]), 0, 99)) * pitch_sens_ / 32768;
  amp_depth_ = whole(kLfoDepthScale * amd) / 256;
  const double time = performance_time(csound);
  // A negative start means now, and one in the future is pulled back to now, so elapsed time never
  // begins below 0.
  const double start = inargs[kStart] < 0 ? time : std::min(inargs[kStart], time);
  // A synced LFO starts at half a cycle, the triangle's peak; a free one takes its phase from the
  // performance time, so notes of equal speed agree.
  phase_ = sync_ ? frac(0.5 + freq_ * (time - start)) : frac(freq_ * time);
  random_ = 0;
  elapsed_ = time - start;
  seen_ = start;
  return OK;
}

double Lfo::wave() const {
  switch (static_cast<int>(wave_)) {
    case kTriangle:
      return phase_ < 0.5 ? 2 * phase_ : 2 * (1 - phase_);
    case kSawDown:
      // Both saws jump at phase 0.5, where a synced LFO starts.
      return frac(1.5 - phase_);
    case kSawUp:
      return frac(phase_ + 0.5);
    case kSquare:
      return phase_ < 0.5 ? 1 : 0;
    case kSine:
      return 0.5 + 0.5 * std::sin(2 * kPi * phase_);
    default:
      // Maps 0..255 to 1/256..1; the initial 0 gives 129/256.
      return (std::fmod(random_ + 128, 256) + 1) / 256;
  }
}

int Lfo::kperf() {
  if (inargs[kRestart] > seen_) {
    seen_ = inargs[kRestart];
    // this period's start, as a note's init sees it
    const double now = performance_time(csound) - insdshead->ksmps / csound->sr();
    elapsed_ = now - seen_;
    // Restarting begins the delay again in either case, but a free-running LFO keeps its phase.
    phase_ = sync_ ? frac(0.5 + freq_ * elapsed_) : phase_;
  }
  const auto steps = static_cast<int>(limit(inargs[kSteps], 0, kMostSteps));
  for (int n = 0; n < steps; ++n) {
    phase_ += freq_ * kBlock;
    if (phase_ >= 1) {
      phase_ -= whole(phase_);
      // One new value a wrap: 0, 17, 244 and so on.
      random_ = std::fmod(179 * random_ + 17, 256);
    }
    elapsed_ += kBlock;
  }
  const double shape = wave();
  // The test for no fade also avoids dividing by 0.
  const double depth =
      elapsed_ <= silent_ ? 0 : (fade_ == 0 ? 1 : std::min(1.0, (elapsed_ - silent_) / fade_));
  // The larger depth wins instead of the two adding up; kpitch2 skips the delay and fade but is
  // still scaled by the voice's sensitivity.
  const double pitch = std::max(pitch_depth_ * depth, inargs[kPitch2] * pitch_sens_ / 16384);
  outargs[0] = pitch * (shape - 0.5);
  // Amplitude modulation is 0 at the wave's top. With kamp2 = 64 and a shape of 0.25, its share is
  // 64 * 0.75 / 128 = 0.375. The bias is a floor that the wave does not move.
  outargs[1] = std::max({std::min(0.996, amp_depth_ * depth * (1 - shape)),
                         inargs[kAmp2] * (1 - shape) / 128, inargs[kBias]});
  return OK;
}

}  // namespace

void add_modulation(csnd::Csound *csound) {
  csnd::plugin<Clock>(csound, "Dx7Clock", "kk", "", csnd::thread::ik);
  csnd::plugin<PitchEnvelope>(csound, "Dx7PitchEnvelope", "k", "i[]kkO", csnd::thread::ik);
  // O defaults to 0, j and J to -1: left out, istart means now and kstart never restarts.
  csnd::plugin<Lfo>(csound, "Dx7Lfo", "kk", "iiii[]kOOOjJ", csnd::thread::ik);
}

}  // namespace dx7
