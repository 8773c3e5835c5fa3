/*
 * Turns a voice's parameter arrays into six operators' gains and frequencies for one note. The
 * init pass computes the fixed setup once and hands out tails, start phases and silent flags. Each
 * performance pass moves the envelopes on only when a control step is due, turning their levels
 * into gains and refreshing the frequencies; in every period it outputs gains on a straight line
 * between the last two steps. The setup is shared state: the envelopes are given its segments, and
 * a changed base key rewrites its pitches.
 */
#include "opcodes/operators.h"

#include <plugin.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "opcodes/csound_steps.h"
#include "opcodes/engine_numbers.h"
#include "opcodes/envelopes.h"
#include "opcodes/note_setup.h"
#include "opcodes/voice_values.h"
#include "orchestra/udo_constants.h"
#include "score/instrument_fields.h"

namespace dx7 {
namespace {

constexpr double kBlock = static_cast<double>(kEngineBlock) / kEngineRate;  // s: a step
// kperf limits the step count to this, 1048576, before casting it to int, since casting a double
// outside int's range is undefined.
constexpr double kMostSteps = 1 << 20;  // steps of the controls a period may hold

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
  void gains(const Six &levels, bool changed);
  void frequencies(double base);

  NoteSetup setup_;
  Envelopes envelopes_;
  Six gain_{};
  // The gains at the start of the current step; gain_ holds those at its end.
  Six before_{};
  Six freq_{};
  Six shift_{};  // microsteps from the note's own velocity's levels
  bool shifted_ = false;
  double note_ = 0;
  double velocity_ = 0;
  double base_before_ = 0;
};

int Operators::init() {
  csnd::myfltvec &ops = inargs.vector_data<MYFLT>(kOps);
  csnd::myfltvec &voice = inargs.vector_data<MYFLT>(kVoice);
  // setup_note gets bare pointers without lengths, so short arrays must be refused here.
  if (ops.len() < kOperators * kOperatorTableValues || voice.len() < kVoiceTableValues) {
    return csound->init_error("Dx7Operators: the voice's arrays are too short");
  }
  for (int out = 0; out < 5; ++out) outargs.vector_data<MYFLT>(out).init(csound, kOperators);
  note_ = inargs[kNote];
  velocity_ = inargs[kVelocity];
  CSOUND *cs = csound->get_csound();
  // Csound's times at init: the periods so far times 1/kr
  const double time = static_cast<double>(cs->GetKcounter(cs)) * (1.0 / cs->GetKr(cs));
  // Without oscillator sync the time sets the start phase: 100.5 Hz at 1.5 s is 150.75 cycles, so
  // 0.75.
  setup_ = setup_note(ops.data_array(), voice.data_array(), {note_, velocity_, time});
  for (std::size_t op = 0; op < kOperators; ++op) {
    const int n = static_cast<int>(op);
    outargs.vector_data<MYFLT>(kTail)[n] = setup_.tail[op];
    outargs.vector_data<MYFLT>(kPhase)[n] = setup_.start_phase[op];
    outargs.vector_data<MYFLT>(kSilentOut)[n] = setup_.silent[op];
  }
  envelopes_ = Envelopes(&setup_.segments);
  gain_.fill(0);
  before_.fill(0);
  freq_.fill(0);
  shift_.fill(0);
  shifted_ = false;
  // The setup's pitches already belong to note_, so the first step recomputes them only for
  // another base.
  base_before_ = note_;
  for (int op = 0; op < static_cast<int>(kOperators); ++op)
    outargs.vector_data<MYFLT>(kNow)[op] = 0;
  return OK;
}

// The gains from the levels, with amplitude modulation kam.
void Operators::gains(const Six &levels, bool changed) {
  const bool amplitude = setup_.amplitude;
  // Returning early leaves gain_ equal to before_, so the output holds still.
  if (!(changed || amplitude || shifted_)) return;
  const double am = inargs[kAm];
  for (std::size_t op = 0; op < kOperators; ++op) {
    double log = levels[op] / kMicrostepsAnOctave;
    if (amplitude) {
      // keep, 0..1, scales the level in octaves: 16 at 0.5 becomes 8. Operators with amp_on 0 keep
      // theirs.
      double keep = setup_.operators[op].amp_sens * (am * kAmpModScale);
      keep = limit(1 - std::exp(keep + kAmpModBase) / kFullLevel, 0, 1);
      log = log * (keep * setup_.operators[op].amp_on + (1 - setup_.operators[op].amp_on));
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
    for (Operator &o : setup_.operators) {
      const double on_key = o.factor * hz * std::pow(2.0, o.detune * step / 1200);
      // ratio and fixed are 1 and 0 or the reverse, so a fixed operator keeps its pitch whatever
      // the base.
      o.pitch = on_key * o.ratio + o.pitch * o.fixed;
    }
  }
  const double sr = csound->sr();
  for (std::size_t op = 0; op < kOperators; ++op) {
    const Operator &o = setup_.operators[op];
    double hz = o.pitch * std::pow(2.0, o.ratio * inargs[kPitch] + o.fixed * inargs[kAll]);
    // Folds into 0..sr, as whole cycles a sample change nothing: 50000 Hz at 48000 gives 2000.
    hz = hz - std::floor(hz / sr) * sr;
    freq_[op] = hz;
  }
}

int Operators::kperf() {
  const double steps = inargs[kSteps];
  if (steps > 0) {
    const bool changed =
        envelopes_.step(static_cast<int>(limit(steps, 0, kMostSteps)), inargs[kRelease] == 1);
    Six levels = envelopes_.levels();
    const double now_velocity = inargs[kNowVelocity];
    // A negative velocity asks for no change. shifted_ stays set until the next init, so going
    // back to the first velocity glides too.
    if (now_velocity >= 0 && (now_velocity != velocity_ || shifted_)) {
      shifted_ = true;
      const double glide = std::min(1.0, steps * kBlock / kVelocityGlide);
      for (std::size_t op = 0; op < kOperators; ++op) {
        double wanted =
            velocity_shift(setup_.operators[op], now_velocity) + setup_.operators[op].scaled;
        wanted = limit(wanted, 0, kFullLevel) - setup_.operators[op].output;
        // Covers a share of what remains: towards 100 at glide 0.25, 25 and then 43.75.
        shift_[op] = shift_[op] + (wanted - shift_[op]) * glide;
        levels[op] = limit(levels[op] + shift_[op], 0, kFullLevel);
      }
    }
    // Must come before gains(), which overwrites gain_.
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
    // Fraction 0 gives the old gain and 1 the new: from 0.2 to 0.6 at 0.25 it is 0.3.
    now[n] = before_[op] + (gain_[op] - before_[op]) * fraction;
    freq[n] = freq_[op];
  }
  return OK;
}

}  // namespace

void add_operators(csnd::Csound *csound) {
  // The optional O defaults to 0 and both J to -1, which kperf takes as no new velocity and the
  // note's own key.
  csnd::plugin<Operators>(csound, "Dx7Operators", "k[]k[]i[]i[]i[]", "i[]i[]iikkkkkOJJ",
                          csnd::thread::ik);
}

}  // namespace dx7
