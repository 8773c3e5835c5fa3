#include "opcodes/note_end.h"

#include <plugin.h>

#include <algorithm>
#include <array>

#include "opcodes/playing_state.h"
#include "opcodes/voice_values.h"

namespace dx7 {
namespace {

constexpr int kOperators = 6;
constexpr int kPhaseAt = 4;  // where a note's six phases are (cycles)

// What kend asks of the instrument: nothing, to end the note as the oldest
// of its instrument, to raise its xtratim, to end it (taken over).
enum class End { kNone = 0, kOldest = 1, kPedalled = 2, kTakenOver = 3 };

// kdone, kend, irelease Dx7NoteEndNative irole, iat, kup, kover, ksound,
// kFreq[], iPhase[], iCarrierTail[], isustain, kPlaying[], kControls[],
// iheld: Dx7NoteEnd's work (voice.udo), sample for sample, on the playing
// state kPlaying (gkDx7Playing) and the controls from a score kControls
// (gkDx7ScoreControls); iheld is giDx7HeldRelease (s).
struct NoteEnd : csnd::Plugin<3, 12> {
  enum In {
    kRole,
    kAt,
    kUp,
    kOver,
    kSound,
    kFreq,
    kPhase,
    kTails,
    kSustain,
    kState,
    kControls,
    kHeld
  };
  enum Out { kDoneOut, kEndOut, kReleaseOut };

  int init() {
    role_ = static_cast<Role>(static_cast<int>(inargs[kRole]));
    at_ = static_cast<int>(inargs[kAt]) + kPhaseAt;
    state_ = reinterpret_cast<ARRAYDAT *>(inargs(kState));
    controls_ = reinterpret_cast<const ARRAYDAT *>(inargs(kControls));
    csnd::myfltvec &tails = inargs.vector_data<MYFLT>(kTails);
    csnd::myfltvec &phases = inargs.vector_data<MYFLT>(kPhase);
    if (tails.len() < 1 || phases.len() < kOperators ||
        inargs.vector_data<MYFLT>(kFreq).len() < kOperators) {
      return csound->init_error(
          "Dx7NoteEndNative: a carrier's tail and six phases and frequencies are needed");
    }
    const auto [shortest, longest] = std::minmax_element(tails.begin(), tails.end());
    release_ = *shortest < 0 ? -1 : *longest;
    outargs[kReleaseOut] = release_;
    std::copy_n(phases.begin(), kOperators, phase_.begin());
    if (role_ != Role::kScore && (at_ < 0 || at_ + kOperators > state_->sizes[0])) {
      return csound->init_error("Dx7NoteEndNative: no such note in the playing state");
    }
    const int slot = static_cast<int>(inargs[kSustain]) - 1;
    sustain_at_ = slot < 0 ? -1 : slot * kControlsEach + kSustainAt;
    if (sustain_at_ >= controls_->sizes[0]) {
      return csound->init_error("Dx7NoteEndNative: no such instrument");
    }
    period_ = insdshead->ksmps / csound->sr();
    done_ = 0;
    fading_ = 0;
    ended_ = false;
    pedalled_ = false;
    return OK;
  }

  int kperf() {
    if (role_ != Role::kScore && inargs[kSound] != 0) keep_phases();
    const double up = inargs[kUp];
    const double lasts = release_ < 0 ? inargs[kHeld] : release_;
    auto end = role_ == Role::kPoly && inargs[kOver] == 1 ? End::kTakenOver : End::kNone;
    if (role_ == Role::kMonoSounding) {
      fading_ += up * insdshead->ksmps / csound->sr();
      done_ = fading_ > lasts ? 1 : 0;
      if (done_ == 1) {
        if (!ended_) end = End::kOldest;
        ended_ = true;
      }
    }
    if (sustain_at_ >= 0 && role_ == Role::kScore) {
      fading_ += up * insdshead->ksmps / csound->sr();
      done_ = fading_ > lasts ? 1 : 0;
      // the sustain goes down before the key is up: once, the note may last
      // longer
      if (!pedalled_ && up == 0 && controls_->data[sustain_at_] >= kSwitchOn) {
        pedalled_ = true;
        end = End::kPedalled;
      }
    }
    outargs[kDoneOut] = done_;
    outargs[kEndOut] = static_cast<double>(end);
    return OK;
  }

 private:
  // The phases of the six oscillators at the period's end, in the note's
  // place, for the note that comes after it there.
  void keep_phases() {
    csnd::myfltvec &freq = inargs.vector_data<MYFLT>(kFreq);
    MYFLT *kept = state_->data + at_;
    for (std::size_t op = 0; op < phase_.size(); ++op) {
      phase_[op] = frac(phase_[op] + freq[static_cast<int>(op)] * period_);
      kept[op] = phase_[op];
    }
  }

  Role role_ = Role::kPoly;
  int at_ = 0;  // where the note's phases are kept
  ARRAYDAT *state_ = nullptr;
  const ARRAYDAT *controls_ = nullptr;
  int sustain_at_ = -1;  // the instrument's sustain from a score; -1 none
  double release_ = 0;   // s; -1 for ever
  double period_ = 0;    // s
  std::array<double, kOperators> phase_{};
  double done_ = 0;
  double fading_ = 0;  // s since the envelopes released
  bool ended_ = false;
  bool pedalled_ = false;
};

}  // namespace

void add_note_end(csnd::Csound *csound) {
  csnd::plugin<NoteEnd>(csound, "Dx7NoteEndNative", "kki", "iikkkk[]i[]i[]ik[]k[]i",
                        csnd::thread::ik);
}

}  // namespace dx7
