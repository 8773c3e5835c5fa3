#include "opcodes/controls.h"

#include <plugin.h>

#include <algorithm>
#include <array>

#include "opcodes/midi_channel.h"
#include "opcodes/playing_state.h"
#include "opcodes/voice_values.h"

namespace dx7 {
namespace {

// The MIDI controllers of the mod wheel, the foot controller and breath.
constexpr int kWheelControl = 1;
constexpr int kBreathControl = 2;
constexpr int kFootControl = 4;
// The pitch bend's steps down from the middle and up to its top, and the
// EG bias's steps.
constexpr double kBendSteps = 8192;
constexpr double kBendTop = 8191;
constexpr double kBiasSteps = 128;
constexpr double kTop = 127;  // a controller's and the aftertouch's top

// The five values the controls follow: the bend and the four controllers.
struct Inputs {
  double bend = 2;  // (none yet)
  double wheel = 0;
  double foot = 0;
  double breath = 0;
  double pressure = 0;
};

bool same(const Inputs &a, const Inputs &b) {
  return a.bend == b.bend && a.wheel == b.wheel && a.foot == b.foot && a.breath == b.breath &&
         a.pressure == b.pressure;
}

// One controller's range 0..99 and what it is assigned to: 1 pitch + 2
// amplitude + 4 EG bias.
struct Assign {
  double range;
  int to;
};

// What a controller (0..127) adds to each of its assigns: pitch and
// amplitude modulation depth (0..125; the larger of two counts) and the EG
// bias (-1 while none is assigned).
struct Depths {
  double pitch = 0;
  double amp = 0;
  double bias = -1;
};

void add(Depths &d, double value, Assign assign) {
  const double depth = whole(value * assign.range / 100);
  if ((assign.to & 1) != 0) d.pitch = std::max(d.pitch, depth);
  if ((assign.to & 2) != 0) d.amp = std::max(d.amp, depth);
  if ((assign.to & 4) != 0) d.bias = std::max(d.bias, depth);
}

// koctaves, kpitch, kamp, kfloor Dx7ControlsNative islot, kControls[],
// kHeard[], ibendrange, ibendstep, iwheelrange, iwheelassign, ifootrange,
// ifootassign, ibreathrange, ibreathassign, ipressurerange,
// ipressureassign: Dx7Controls's work (controls.udo), sample for sample,
// with the controls from a score kControls (gkDx7ScoreControls), the
// channels' aftertouch heard so far kHeard (gkDx7PressureHeard) and the
// function settings (giDx7BendRange ... giDx7PressureAssign).
struct Controls : csnd::Plugin<4, 13> {
  enum In { kSlot, kScore, kHeard, kBendRange, kBendStep, kWheel1 };
  enum Controller { kWheel, kFoot, kBreath, kPressure };

  int init() {
    CSOUND *cs = csound->get_csound();
    score_ = reinterpret_cast<const ARRAYDAT *>(inargs(kScore));
    heard_ = reinterpret_cast<ARRAYDAT *>(inargs(kHeard));
    slot_ = static_cast<int>(inargs[kSlot]);
    at_ = std::max(0, slot_) * kControlsEach;
    channel_ = note_channel(cs, this);
    channel_number_ = cs->GetMidiChannelNumber(this);
    if (channel_ == nullptr ? at_ + kControlsEach > score_->sizes[0]
                            : channel_number_ >= heard_->sizes[0]) {
      return csound->init_error("Dx7ControlsNative: no such instrument or channel");
    }
    bend_range_ = inargs[kBendRange];
    const double step = inargs[kBendStep];
    steps_ = step == 0 ? 0 : whole(12 / step);
    for (int c = kWheel; c <= kPressure; ++c) {
      assigns_.at(static_cast<std::size_t>(c)) = {inargs[kWheel1 + 2 * c],
                                                  static_cast<int>(inargs[kWheel1 + 2 * c + 1])};
    }
    was_ = Inputs();
    return OK;
  }

  int kperf() {
    const Inputs now = channel_ != nullptr ? from_channel() : from_score();
    if (!same(now, was_)) {
      was_ = now;
      effects(now);
    }
    return OK;
  }

 private:
  Inputs from_channel() {
    Inputs in;
    in.bend = 0 + channel_->pchbend * 1;  // pchbend 0, 1
    // (Csound scales controller values by 1/127 and back: whole numbers again)
    in.wheel = csound_round(controller(*channel_, kWheelControl));
    in.foot = csound_round(controller(*channel_, kFootControl));
    in.breath = csound_round(controller(*channel_, kBreathControl));
    in.pressure = csound_round(0 + channel_->aftouch * ((kTop - 0) * (1.0 / kTop)));
    // Csound starts every channel's aftertouch at 127, a DX7 at 0: 127
    // counts once the channel has sent another value
    MYFLT &heard = heard_->data[channel_number_];
    if (heard == 0 && in.pressure != kTop) heard = 1;
    if (heard != 1) in.pressure = 0;
    return in;
  }

  [[nodiscard]] Inputs from_score() const {
    const MYFLT *c = score_->data + at_;
    Inputs in;
    in.bend = c[kBendAt];
    in.wheel = c[kWheelAt];
    in.foot = c[kFootAt];
    in.breath = c[kBreathAt];
    in.pressure = c[kPressureAt];
    return in;
  }

  void effects(const Inputs &in) {
    const double octaves = steps_ == 0 ? in.bend * bend_range_ / 12
                                       : whole(in.bend * kBendSteps * steps_ / kBendTop) / steps_;
    Depths d;
    add(d, in.wheel, assigns_[kWheel]);
    add(d, in.foot, assigns_[kFoot]);
    add(d, in.breath, assigns_[kBreath]);
    add(d, in.pressure, assigns_[kPressure]);
    const bool none = channel_ == nullptr && slot_ < 0;
    outargs[0] = none ? 0 : octaves;
    outargs[1] = none ? 0 : d.pitch;
    outargs[2] = none ? 0 : d.amp;
    outargs[3] = none || d.bias < 0 ? 0 : 1 - (d.bias + 1) / kBiasSteps;
  }

  const ARRAYDAT *score_ = nullptr;
  ARRAYDAT *heard_ = nullptr;
  const MCHNBLK *channel_ = nullptr;  // a note from MIDI's, else null
  int channel_number_ = -1;
  int slot_ = -1;
  int at_ = 0;  // where the instrument's controls from a score begin
  double bend_range_ = 2;
  double steps_ = 0;  // the bend's steps across its throw (0: continuous)
  std::array<Assign, 4> assigns_{};
  Inputs was_;
};

}  // namespace

void add_controls(csnd::Csound *csound) {
  csnd::plugin<Controls>(csound, "Dx7ControlsNative", "kkkk", "ik[]k[]iiiiiiiiii",
                         csnd::thread::ik);
}

}  // namespace dx7
