#include "opcodes/playing.h"

#include <plugin.h>

#include <algorithm>
#include <cmath>

#include "opcodes/midi_channel.h"
#include "opcodes/playing_state.h"
#include "opcodes/voice_values.h"
#include "orchestra/udo_constants.h"

namespace dx7 {
namespace {

constexpr double kBlock = static_cast<double>(kEngineBlock) / kEngineRate;  // s: a step
// The MIDI controllers of the sustain pedal, the portamento's time and its
// switch.
constexpr int kSustainPedal = 64;
constexpr int kPortaTimeControl = 5;
constexpr int kPortaSwitch = 65;
// Semitones a second of the portamento at time 0 and of the glissando, and
// the octaves their rate moves by a step of the time.
constexpr double kPortaRate = 2100;
constexpr double kGlissRate = 1300;
constexpr double kPortaSlope = -0.062;

// A view of gkDx7Playing.
class PlayingState {
 public:
  PlayingState() = default;
  explicit PlayingState(ARRAYDAT *state) : state_(state) {}
  MYFLT &operator[](int at) { return state_->data[at]; }
  [[nodiscard]] MYFLT at(int n) const { return state_->data[n]; }
  [[nodiscard]] int size() const { return state_->sizes[0]; }

  // Whether a note (its id, the control period it last sounded in) is live
  // at period now: it has begun and sounded in this period or the one before.
  static bool live(double id, double ran, double now) { return id > 0 && ran >= now - 1; }

 private:
  ARRAYDAT *state_ = nullptr;
};

// The highest key held (MIDI) among the live notes of the instrument's
// state at base (its place in the playing state), at period now; -1 when
// none is held.
struct InstrumentState {
  const PlayingState &state;
  int base;
};
double highest_key(InstrumentState instrument, double now) {
  double high = -1;
  for (int n = 0; n < kNotes; ++n) {
    const int at = instrument.base + kNotesAt + n * kNoteSize;
    const PlayingState &s = instrument.state;
    if (PlayingState::live(s.at(at + kIdAt), s.at(at + kRanAt), now) && s.at(at + kUpAt) == 0) {
      high = std::max(high, s.at(at + kKeyAt));
    }
  }
  return high;
}

// What a note does this period: the key it sounds, 1 once its envelopes
// release, 1 when it moves to another key in mono mode.
struct Sounding {
  double key;
  double up;
  double moved;
};

// kkey, kup, kover, kmoved, kbase Dx7PlayingNative islot, iat, iid, ikey,
// ifrom, irole, krelease, ksteps, kdone, igliss, kPlaying[], kKeyOffs[],
// kControls[], ksounding: Dx7Playing's work (playing.udo), sample for
// sample, on the playing state kPlaying (gkDx7Playing), the key-offs of
// each channel's keys kKeyOffs (gkDx7KeyOffs) and the controls from a
// score kControls (gkDx7ScoreControls); ksounding is gkDx7Sounding, which
// it counts the note in.
struct Playing : csnd::Plugin<5, 14> {
  enum In {
    kSlot,
    kAt,
    kId,
    kKey,
    kFrom,
    kRole,
    kRelease,
    kSteps,
    kDone,
    kGliss,
    kState,
    kKeyOffs,
    kControls,
    kSounding
  };
  enum Out { kKeyOut, kUpOut, kOverOut, kMovedOut, kBaseOut };

  int init() {
    CSOUND *cs = csound->get_csound();
    state_ = PlayingState(reinterpret_cast<ARRAYDAT *>(inargs(kState)));
    key_offs_ = reinterpret_cast<const ARRAYDAT *>(inargs(kKeyOffs));
    controls_ = reinterpret_cast<const ARRAYDAT *>(inargs(kControls));
    const int slot = static_cast<int>(inargs[kSlot]);
    base_ = slot * kStateSize;
    at_ = static_cast<int>(inargs[kAt]);
    id_ = inargs[kId];
    role_ = static_cast<Role>(static_cast<int>(inargs[kRole]));
    gliss_ = inargs[kGliss] == 1;
    key_ = inargs[kFrom];
    target_ = inargs[kKey];
    over_ = false;
    pedalled_ = 0;
    let_go_ = 0;
    sustain_at_ = slot * kControlsEach + kSustainAt;
    channel_ = note_channel(cs, this);
    if (slot < 0 || sustain_at_ >= controls_->sizes[0]) {
      return csound->init_error("Dx7PlayingNative: no such instrument");
    }
    // a note from a score has no place in the playing state
    if (role_ == Role::kScore) return OK;
    if (base_ + kStateSize > state_.size() || at_ < base_ || at_ + kNoteSize > base_ + kStateSize) {
      return csound->init_error("Dx7PlayingNative: no such note in the playing state");
    }
    played_ = static_cast<int>(state_[at_ + kPlayedAt]);
    ordinal_ = state_[at_ + kOrdinalAt];
    if (role_ == Role::kPoly && (played_ < 0 || played_ >= key_offs_->sizes[0])) {
      return csound->init_error("Dx7PlayingNative: no such key");
    }
    return OK;
  }

  int kperf() {
    const double release = inargs[kRelease];
    const double steps = inargs[kSteps];
    Sounding now{key_, release, 0};
    if (role_ == Role::kScore) {
      // the instrument's sustain from the score holds the key up from 64 on
      pedalled_ =
          release == 1 && (pedalled_ == 1 || controls_->data[sustain_at_] < kSwitchOn) ? 1 : 0;
      now.up = pedalled_;
    }
    if (role_ == Role::kPoly) {
      // below 64 the note releases once its key is up
      if (steps > 0 && let_go_ == 0 && key_offs_->data[played_] >= ordinal_) {
        let_go_ = csound_round(channel_value(kSustainPedal)) < kSwitchOn ? 1 : 0;
      }
      now.up = std::max(release, let_go_);
    }
    if (role_ != Role::kScore && !over_) {
      if (ends(release)) {
        over_ = true;
      } else {
        play(now);
      }
    }
    outargs[kKeyOut] = gliss_ ? std::floor(now.key) : now.key;
    outargs[kUpOut] = now.up;
    outargs[kOverOut] = over_ ? 1 : 0;
    outargs[kMovedOut] = now.moved;
    outargs[kBaseOut] = target_;
    return OK;
  }

 private:
  [[nodiscard]] double channel_value(int number) const {
    return channel_ == nullptr ? 0 : controller(*channel_, number);
  }

  // Whether the note is over this period: another took its place, it is
  // silent for good, another sounds in mono mode, or the key it held for
  // another is up.
  bool ends(double release) {
    return state_[at_ + kIdAt] != id_ || inargs[kDone] == 1 ||
           (role_ == Role::kMonoSounding && state_[base_ + kSoundingAt] != at_ + 1) ||
           (role_ == Role::kHolds && release == 1);
  }

  // A period the note plays: kept in the state, following the highest key
  // in mono mode, gliding.
  void play(Sounding &sounding) {
    const auto now = static_cast<double>(insdshead->kcounter);
    state_[at_ + kRanAt] = now;
    state_[at_ + kUpAt] = inargs[kRelease];
    *inargs(kSounding) += 1;
    if (role_ == Role::kMonoSounding) {
      const double high = highest_key({state_, base_}, now);
      sounding.up = high < 0 ? 1 : 0;
      sounding.moved = high >= 0 && high != target_ ? 1 : 0;
      target_ = high < 0 ? target_ : high;
    }
    const double steps = inargs[kSteps];
    const double time = csound_round(channel_value(kPortaTimeControl));
    const double on = csound_round(channel_value(kPortaSwitch));
    if (on >= kSwitchOn && time > 0) {
      const double speed =
          (gliss_ ? kGlissRate : kPortaRate) * std::pow(2, kPortaSlope * time) * kBlock * steps;
      // a step sounds where the glide stands as it begins
      key_ = target_ > key_ ? std::min(target_, key_ + speed) : std::max(target_, key_ - speed);
      return;
    }
    key_ = target_;
    sounding.key = key_;
  }

  PlayingState state_;
  const ARRAYDAT *key_offs_ = nullptr;
  const ARRAYDAT *controls_ = nullptr;
  const MCHNBLK *channel_ = nullptr;
  int base_ = 0;  // where the instrument's state begins
  int at_ = 0;    // where the note's does
  double id_ = 0;
  Role role_ = Role::kPoly;
  bool gliss_ = false;
  double key_ = 0;     // where the portamento has got to (MIDI)
  double target_ = 0;  // the key it goes to
  bool over_ = false;
  double pedalled_ = 0;  // 1 once the key is up and the pedal has let it go
  double let_go_ = 0;    // 1 once the key is up, without the pedal
  int sustain_at_ = 0;
  int played_ = 0;
  double ordinal_ = 0;
};

}  // namespace

void add_playing(csnd::Csound *csound) {
  csnd::plugin<Playing>(csound, "Dx7PlayingNative", "kkkkk", "iiiiiikkkik[]k[]k[]k",
                        csnd::thread::ik);
}

}  // namespace dx7
