#include "opcodes/mix.h"

#include <plugin.h>

#include <algorithm>
#include <cmath>

#include "opcodes/midi_channel.h"
#include "opcodes/playing_state.h"
#include "opcodes/voice_values.h"

namespace dx7 {
namespace {

// The MIDI controllers of a channel's volume, its expression and its pan,
// which moves the instrument's by nothing at kPanMiddle, all the way to the
// left kPanLeftSteps below it, to the right kPanRightSteps above it.
constexpr int kVolumeControl = 7;
constexpr int kExpressionControl = 11;
constexpr int kPanControl = 10;
constexpr double kPanMiddle = 64;
constexpr double kPanLeftSteps = 128;
constexpr double kPanRightSteps = 126;

// Csound's limit of a pan, 0..1.
double pan_limit(double pan) {
  return pan <= 1 && pan >= 0 ? pan : (pan > 1 ? 1 : 0);
}

// The bus's four parts: left, right, send left and send right.
constexpr int kBusParts = 4;

// Dx7ToMixNative asig, islot, kControls[], aBus[]: a note's sound asig (a
// fraction of 0dbfs) into the bus aBus (gaDx7Bus), at the volume, pan and
// send of the instrument in slot islot of kControls (gkDx7ScoreControls)
// and, for a note from MIDI, its channel's volume, expression and pan: the
// work of the pure engine's Dx7ToMix, sample for sample.
struct ToMixNative : csnd::InPlug<4> {
  enum In { kSound, kSlot, kControls, kBus };

  int init() {
    CSOUND *cs = csound->get_csound();
    controls_ = reinterpret_cast<const ARRAYDAT *>(args(kControls));
    bus_ = reinterpret_cast<ARRAYDAT *>(args(kBus));
    // each part of the bus holds a signal for each period of the note's
    // in the piece's (the note's may be shorter: setksmps)
    parts_ = static_cast<int>(cs->GetKsmps(cs) / insdshead->ksmps);
    at_ = static_cast<int>(args[kSlot]) * kControlsEach;
    if (at_ < 0 || controls_->dimensions != 1 || at_ + kControlsEach > controls_->sizes[0] ||
        bus_->dimensions != 1 || kBusParts * parts_ > bus_->sizes[0]) {
      return csound->init_error("Dx7ToMixNative: no such instrument in the mix");
    }
    channel_ = note_channel(cs, this);
    block_ = 0;
    return OK;
  }

  int aperf() {
    const int part = block_ % parts_;
    block_ += 1;
    const MYFLT *controls = controls_->data + at_;
    double gain = 1;
    double pan = controls[kPanAt];
    if (channel_ != nullptr) {
      gain = std::pow(controller(*channel_, kVolumeControl) / 127, 2) *
             std::pow(controller(*channel_, kExpressionControl) / 127, 2);
      const double cc = csound_round(controller(*channel_, kPanControl));
      pan = pan_limit(pan + (cc - kPanMiddle) / (cc < kPanMiddle ? kPanLeftSteps : kPanRightSteps));
    }
    gain *= controls[kVolumeAt];
    const double send = controls[kSendAt];
    const double left_gain = gain * std::min(1.0, 2 - 2 * pan);
    const double right_gain = gain * std::min(1.0, 2 * pan);
    const MYFLT *in = args(kSound);
    MYFLT *left = signal(part);
    MYFLT *right = signal(parts_ + part);
    const uint32_t to = nsmps;
    for (uint32_t n = offset; n < to; ++n) {
      left[n] += in[n] * left_gain;
      right[n] += in[n] * right_gain;
    }
    if (send > 0) {
      MYFLT *send_left = signal(2 * parts_ + part);
      MYFLT *send_right = signal(3 * parts_ + part);
      for (uint32_t n = offset; n < to; ++n) {
        send_left[n] += in[n] * left_gain * send;
        send_right[n] += in[n] * right_gain * send;
      }
    }
    return OK;
  }

 private:
  // The bus's signal n.
  MYFLT *signal(int n) {
    const auto samples = static_cast<std::ptrdiff_t>(
        static_cast<std::size_t>(bus_->arrayMemberSize) / sizeof(MYFLT));
    return bus_->data + n * samples;
  }

  const ARRAYDAT *controls_ = nullptr;
  ARRAYDAT *bus_ = nullptr;
  const MCHNBLK *channel_ = nullptr;  // a note from MIDI's channel, else null
  int parts_ = 1;
  int at_ = 0;     // where the instrument's controls begin
  int block_ = 0;  // the note's periods so far
};

// aleft, aright Dx7Limiter aleft, aright, iperiod, iholding, irelease,
// iceiling: the stereo mix times a gain that keeps every sample within
// iceiling, moving in periods of iperiod samples, holding iholding s after it
// came down and recovering with the time constant irelease s: mix.udo's
// Dx7Limiter, sample for sample.
struct Limiter : csnd::Plugin<2, 6> {
  enum In { kLeft, kRight, kPeriod, kHold, kRelease, kCeiling };

  int init() {
    period_ = inargs[kPeriod];
    if (!(period_ >= 1)) return csound->init_error("Dx7Limiter: a period of no samples");
    recover_ = std::exp(-period_ / (inargs[kRelease] * csound->sr()));
    hold_for_ = csound_round(inargs[kHold] * csound->sr() / period_);
    ceiling_ = inargs[kCeiling];
    into_ = 0;
    need_ = 1;
    gain_ = 1;
    step_ = 0;
    held_ = 0;
    return OK;
  }

  int aperf() {
    const MYFLT *left = inargs(kLeft);
    const MYFLT *right = inargs(kRight);
    MYFLT *out_left = outargs(0);
    MYFLT *out_right = outargs(1);
    const auto samples = static_cast<double>(insdshead->ksmps);
    for (uint32_t n = 0; n < insdshead->ksmps; ++n) {
      const auto sample = static_cast<double>(n);
      if (into_ == 0) begin_period();
      // the peak of what is known of the period: the rest of the block in it
      if (n == 0 || into_ == 0) {
        // (whole numbers of samples)
        const auto last = static_cast<uint32_t>(std::min(samples, sample + period_ - into_));
        double peak = 0;
        for (uint32_t at = n; at < last; ++at) {
          peak = std::max({peak, std::fabs(left[at]), std::fabs(right[at])});
        }
        need_ = std::min(need_, peak > ceiling_ ? ceiling_ / peak : 1);
        const double left_in_period = period_ - into_;
        if (need_ < gain_ + step_ * left_in_period) {  // (its end) no higher than the need
          if (need_ < gain_) {                         // down at once, and held again
            gain_ = need_;
            held_ = 0;
          }
          step_ = (need_ - gain_) / left_in_period;
        }
      }
      out_left[n] = left[n] * gain_;
      out_right[n] = right[n] * gain_;
      gain_ += step_;
      into_ = std::fmod(into_ + 1, period_);
    }
    return OK;
  }

 private:
  // A period begins: the gain's course across it.
  void begin_period() {
    double end = gain_;
    if (held_ < hold_for_) {
      held_ += 1;
    } else {
      end = 1 - (1 - gain_) * recover_;
    }
    step_ = (end - gain_) / period_;
    need_ = 1;
  }

  double period_ = 1;    // samples
  double recover_ = 0;   // what is left of the way to 1 after a period
  double hold_for_ = 0;  // periods
  double ceiling_ = 1;
  double into_ = 0;  // samples of the period so far
  double need_ = 1;  // what the period's samples so far need
  double gain_ = 1;  // the gain now
  double step_ = 0;  // its change a sample, across the period
  double held_ = 0;  // periods it has held since it last came down
};

}  // namespace

void add_mix(csnd::Csound *csound) {
  csnd::plugin<Limiter>(csound, "Dx7Limiter", "aa", "aaiiii", csnd::thread::ia);
  csnd::plugin<ToMixNative>(csound, "Dx7ToMixNative", "", "aik[]a[]", csnd::thread::ia);
}

}  // namespace dx7
