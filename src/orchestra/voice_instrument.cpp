#include "orchestra/voice_instrument.h"

#include <stdexcept>

#include "orchestra/append.h"
#include "score/instrument_fields.h"

namespace {

// "a2 + a3": the outputs of the operators that modulate `op`, or "".
std::string modulators_of(const Algorithm& a, int op) {
  std::string sum;
  for (int from = kOperators; from >= 1; --from) {
    if (!modulates(a, from, op)) continue;
    if (!sum.empty()) sum += " + ";
    appendf(sum, "a%d", from);
  }
  return sum;
}

// The feedback path runs in one opcode, a sample at a time; inside it each
// operator modulates only the next. Nothing outside the path may modulate a
// member, since the path is computed before every other operator.
void check_feedback_path(const Algorithm& a) {
  const std::size_t length = feedback_path_length(a);
  for (std::size_t i = 0; i < length; ++i) {
    for (int from = 1; from <= kOperators; ++from) {
      const bool inside = i > 0 && from == a.feedback[i - 1];
      if (modulates(a, from, a.feedback[i]) != inside) {
        throw std::logic_error("feedback path does not match its links");
      }
    }
  }
}

// Operator `op`, which nothing modulates.
void write_sine(std::string& out, const char* indent, int op) {
  appendf(out, "%sa%d Dx7Sine$DX7SCO_ENGINE. kFreq[%d], kGain[%d], iPhase[%d], iSilent[%d]\n",
          indent, op, op - 1, op - 1, op - 1, op - 1);
}

// The path as plain operators when the voice has no feedback, otherwise as
// one opcode that runs it a sample at a time.
void write_feedback_path(std::string& out, const Algorithm& a) {
  const std::size_t length = feedback_path_length(a);
  out += "  if ifeedback == 0 then\n";
  for (std::size_t i = 0; i < length; ++i) {
    const int n = a.feedback[i];
    if (i > 0) {
      appendf(out,
              "    a%d Dx7Oscillator$DX7SCO_ENGINE. kFreq[%d], kGain[%d], a%d, iPhase[%d], "
              "iSilent[%d]\n",
              n, n - 1, n - 1, a.feedback[i - 1], n - 1, n - 1);
    } else {
      write_sine(out, "    ", n);
    }
  }
  out += "  else\n";
  const int first = a.feedback[0];
  if (length == 1) {
    appendf(
        out,
        "    a%d Dx7FeedbackOperator$DX7SCO_ENGINE. kFreq[%d], kGain[%d], ifeedback, iPhase[%d], "
        "iSilent[%d]\n",
        first, first - 1, first - 1, first - 1, first - 1);
  } else {
    std::string outputs;
    std::string freqs;
    std::string gains;
    std::string phases;
    for (std::size_t slot = 0; slot < kMaxFeedbackPath; ++slot) {
      const char* sep = slot == 0 ? "" : ", ";
      if (slot < length) {
        const int n = a.feedback[slot];
        appendf(outputs, "%sa%d", sep, n);
        appendf(freqs, "%skFreq[%d]", sep, n - 1);
        appendf(gains, "%skGain[%d]", sep, n - 1);
        appendf(phases, "%siPhase[%d]", sep, n - 1);
      } else {
        appendf(outputs, "%saspare", sep);
        appendf(freqs, "%s0", sep);
        appendf(gains, "%s0", sep);
        appendf(phases, "%s0", sep);
      }
    }
    appendf(out, "    %s Dx7FeedbackLoop$DX7SCO_ENGINE. %zu, %s, %s, ifeedback, %s\n",
            outputs.c_str(), length, freqs.c_str(), gains.c_str(), phases.c_str());
  }
  out += "  endif\n";
}

}  // namespace

void write_voice_body(std::string& out, const Algorithm& a, const VoiceSource& source,
                      const VoiceOutput& output) {
  check_feedback_path(a);
  const char* voice = source.voice_table.c_str();
  // A tied note (Csound's tie: a held note continued by the next of its
  // instrument number) runs the init pass again: it skips to `tied`, so
  // that the envelopes, oscillators and feedback go on from where they
  // are, keeps the key it began on and moves to the new pitch by ishift.
  out += "  gkDx7InOrder = 0  ; (one after another at any -j)\n";
  appendf(out,
          "  inote = tival() == 1 ? inote : Dx7Key(p%d, %s)  ; the key it began on\n"
          "  ishift = (Dx7Pitch(p%d, %s) - inote) / 12  ; octaves to the pitch from there\n",
          kPitchField, voice, kPitchField, voice);
  out +=
      "  tigoto tied\n"
      "  kdone init 0\n";
  out += source.operators_setup;
  // The note begins, and each period follows its key and controls; the
  // operators' outputs, frequencies, releases and start phases.
  appendf(out,
          "  irole, iat, kup, kover, ksound, kGain[], kFreq[], iTail[], iPhase[], iSilent[] "
          "Dx7Note p1, %s, %s, %s, inote, ishift, p%d, p%d, %s, %s, %s, kdone\n",
          source.slot.c_str(), source.operators.c_str(), voice, kVelocityField, kVelocityField,
          source.lfo_speed.c_str(), source.lfo_delay.c_str(), source.pitch_depth.c_str());
  out += "  if ksound == 0 kgoto quiet\n";
  appendf(out, "  ifeedback Dx7Feedback %s\n", source.feedback.c_str());
  write_feedback_path(out, a);

  // Every modulator has a higher number than what it modulates.
  for (int op = kOperators; op >= 1; --op) {
    if (in_feedback_path(a, op)) continue;
    const std::string mods = modulators_of(a, op);
    if (mods.empty()) {
      write_sine(out, "  ", op);
    } else {
      appendf(
          out,
          "  a%d Dx7Oscillator$DX7SCO_ENGINE. kFreq[%d], kGain[%d], %s, iPhase[%d], iSilent[%d]\n",
          op, op - 1, op - 1, mods.c_str(), op - 1, op - 1);
    }
  }

  std::string tails;
  std::string sum;
  for (int op = 1; op <= kOperators; ++op) {
    if (!is_carrier(a, op)) continue;
    appendf(tails, "%siTail[%d]", tails.empty() ? "" : ", ", op - 1);
    appendf(sum, "%sa%d", sum.empty() ? "" : " + ", op);
  }
  // The release lasts until the slowest carrier has fallen silent.
  appendf(out,
          "  iCarrierTail[] fillarray %s\n"
          "  acarriers = %s\n",
          tails.c_str(), sum.c_str());
  out += output.send;
  out += "quiet:\n";
  const std::string sustain = output.score_sustain ? source.slot + " + 1" : "0";
  appendf(out,
          "  if giDx7Native == 1 then  ; the native engine's, given the playing state itself\n"
          "    kdone, kend, irelease Dx7NoteEndNative irole, iat, kup, kover, ksound, kFreq, "
          "iPhase, iCarrierTail, %s, gkDx7Playing, gkDx7ScoreControls, giDx7HeldRelease\n"
          "  else\n"
          "    kdone, kend, irelease Dx7NoteEnd irole, iat, kup, kover, ksound, kFreq, iPhase, "
          "iCarrierTail, %s\n"
          "  endif\n",
          sustain.c_str(), sustain.c_str());
  // A note in mono mode that is silent for good ends itself, and so does one
  // taken over; a note from a score whose key the sustain from the score
  // holds before it is up takes the pedal's time (below).
  out +=
      "  if kend != 0 then\n"
      "    if kend == 1 then\n"
      "      turnoff2 p1, 1, 0  ; the oldest, at once: this one\n"
      "    elseif kend == 3 then\n"
      "      turnoff  ; taken over: nothing of it sounds again\n";
  if (output.score_sustain) {
    out +=
        "    else\n"
        "      reinit dx7_pedalled\n";
  }
  out +=
      "    endif\n"
      "  endif\n";
  out += "tied:\n";
  out += "  xtratim Dx7NoteTime(irole, " + output.score_release + ")\n";
  if (output.score_sustain) {
    // Csound fixes how long a note lasts past its length as its release
    // begins: while the sustain from the score is down (as the note begins,
    // or later, before its key is up, again from here) it may last
    // giDx7PedalHold more, which the pedal holds its key for.
    out +=
        "dx7_pedalled:\n"
        "  xtratim Dx7NoteTime(irole, Dx7PedalHold(" +
        source.slot + ") + " + output.score_release +
        ")\n"
        "  rireturn\n";
  }
}

VoiceSource score_source(const std::string& voice_table) {
  const auto field = [](int number) { return "p" + std::to_string(number); };
  VoiceSource source;
  source.operators_setup = "  iOps[] Dx7ScoreOperators ";
  for (int op = 1; op <= kOperators; ++op) {
    source.operators_setup += (op == 1 ? "" : ", ") + field(kFirstOperatorField + op - 1);
  }
  source.operators_setup += "\n";
  source.operators = "iOps";
  source.voice_table = voice_table;
  source.lfo_delay = field(kLfoDelayField);
  source.pitch_depth = field(kPitchDepthField);
  source.lfo_speed = field(kLfoSpeedField);
  source.feedback = field(kFeedbackField);
  source.slot = "giDx7ScoreSlot";
  return source;
}

void write_slot_taken(std::string& out, const std::string& slot) {
  appendf(out, "%s = giDx7Slots  ; its playing state's slot\ngiDx7Slots += 1\n", slot.c_str());
}

void write_slot_owner(std::string& out, const std::string& slot, const std::string& number) {
  appendf(out, "chnset %s + 1, sprintf(\"Dx7Slot.%%d\", %s)\n", slot.c_str(), number.c_str());
}

void write_slot_states(std::string& out, const std::string& label) {
  appendf(out,
          "; the playing states of every instrument so far, each pan in the middle\n"
          "; and each volume at 1\n"
          "gkDx7Playing[] init giDx7Slots * giDx7StateSize\n"
          "gkDx7ScoreControls[] init giDx7Slots * giDx7ScoreControlCount\n"
          "iDx7Slot = 0\n"
          "%s:\n"
          "  gkDx7ScoreControls[iDx7Slot * giDx7ScoreControlCount + giDx7ScorePanAt] init 0.5\n"
          "  gkDx7ScoreControls[iDx7Slot * giDx7ScoreControlCount + giDx7ScoreVolumeAt] init 1\n"
          "  iDx7Slot += 1\n"
          "  if iDx7Slot < giDx7Slots igoto %s\n",
          label.c_str(), label.c_str());
}
