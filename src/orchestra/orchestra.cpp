#include "orchestra/orchestra.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "orchestra/algorithms.h"
#include "orchestra/udo_text.h"
#include "orchestra/voice_table.h"

namespace {

// The sum of all notes is soft-limited above kKnee of full scale and never
// reaches full scale. Six carriers at full output peak at 0.75 of it at
// velocity 100, so a single note up to that velocity stays below the knee.
constexpr const char* kKnee = "0.8";
// The test scores end at beat 9, at 20 beats a minute: no release is drawn
// out past it.
constexpr const char* kScoreEnd = "27";

// Appends text formatted by the printf rules; every line is short.
__attribute__((format(printf, 2, 3))) void appendf(std::string& out, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof line) {
    throw std::logic_error("orchestra line too long");
  }
  out += line;
}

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
void check_feedback_path(const Algorithm& a, int number) {
  const std::size_t length = feedback_path_length(a);
  for (std::size_t i = 0; i < length; ++i) {
    for (int from = 1; from <= kOperators; ++from) {
      const bool inside = i > 0 && from == a.feedback[i - 1];
      if (modulates(a, from, a.feedback[i]) != inside) {
        throw std::logic_error("algorithm " + std::to_string(number) +
                               ": feedback path does not match its links");
      }
    }
  }
}

void write_comment(std::string& out, const Algorithm& a, int number) {
  appendf(out, "; dx7sco orchestra for DX7 algorithm %d\n;   modulation:", number);
  if (a.links[0].from == 0) out += " none";
  for (const Link& link : a.links) {
    if (link.from == 0) break;
    appendf(out, " %d>%d", link.from, link.to);
  }
  out += "\n;   carriers:";
  for (int op = 1; op <= kOperators; ++op) {
    if (is_carrier(a, op)) appendf(out, " %d", op);
  }
  out += "\n;   feedback:";
  const std::size_t length = feedback_path_length(a);
  for (std::size_t i = 0; i < length; ++i)
    appendf(out, "%s%d", i == 0 ? " " : " > ", a.feedback[i]);
  out += length > 1 ? " > back to the first\n" : " into itself\n";
  appendf(out,
          "; Plays the test scores dx7sco writes for it: csound -o voice.wav alg%02d.orc "
          "patch01ALG%02d.sco\n\n",
          number, number);
}

// The path as plain operators when the voice has no feedback, otherwise as
// one opcode that runs it a sample at a time.
void write_feedback_path(std::string& out, const Algorithm& a) {
  const std::size_t length = feedback_path_length(a);
  out += "  if ifeedback == 0 then\n";
  for (std::size_t i = 0; i < length; ++i) {
    const int n = a.feedback[i];
    std::string mod = "anone";
    if (i > 0) appendf(mod = "", "a%d", a.feedback[i - 1]);
    appendf(out, "    a%d Dx7Oscillator k%dfreq, a%dgain, %s, i%dphase\n", n, n, n, mod.c_str(), n);
  }
  out += "  else\n";
  const int first = a.feedback[0];
  if (length == 1) {
    appendf(out, "    a%d Dx7FeedbackOperator k%dfreq, a%dgain, ifeedback, i%dphase\n", first,
            first, first, first);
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
        appendf(freqs, "%sk%dfreq", sep, n);
        appendf(gains, "%sa%dgain", sep, n);
        appendf(phases, "%si%dphase", sep, n);
      } else {
        appendf(outputs, "%saspare", sep);
        appendf(freqs, "%s0", sep);
        appendf(gains, "%sanone", sep);
        appendf(phases, "%s0", sep);
      }
    }
    appendf(out, "    %s Dx7FeedbackLoop %zu, %s, %s, ifeedback, %s\n", outputs.c_str(), length,
            freqs.c_str(), gains.c_str(), phases.c_str());
  }
  out += "  endif\n";
}

void write_instrument(std::string& out, const Algorithm& a) {
  out +=
      "; The test scores' instrument statement: p4 the pitch (octave.pitch\n"
      "; class), p5 the velocity 0..127, p7 the LFO delay, p8 its pitch\n"
      "; modulation depth, p9 its speed, p10..p15 the tables of operators 1..6,\n"
      "; p25 the feedback. The rest of the voice is in giDx7Voice.\n"
      "instr 1\n"
      "  inote Dx7Key p4, giDx7Voice\n"
      "  krelease release\n"
      "  kenvelope Dx7PitchEnvelope giDx7Voice, krelease\n"
      "  klfo, kam Dx7Lfo p9, p7, p8, giDx7Voice\n"
      "  kpitch = kenvelope + klfo\n"
      "  anone = 0\n"
      "  ; each operator's output, frequency, release and start\n";
  for (int op = 1; op <= kOperators; ++op) {
    appendf(out,
            "  a%dgain, k%dfreq, i%dtail, i%dphase Dx7Operator p%d, 0, giDx7Voice, "
            "giDx7Scaling + %d, inote, p5, krelease, kpitch, kam\n",
            op, op, op, op, 9 + op, 5 * (op - 1));
  }
  out += "  ifeedback Dx7Feedback p25\n";
  write_feedback_path(out, a);

  // Every modulator has a higher number than what it modulates.
  for (int op = kOperators; op >= 1; --op) {
    if (in_feedback_path(a, op)) continue;
    const std::string mods = modulators_of(a, op);
    appendf(out, "  a%d Dx7Oscillator k%dfreq, a%dgain, %s, i%dphase\n", op, op, op,
            mods.empty() ? "anone" : mods.c_str(), op);
  }

  std::string tails;
  std::string sum;
  for (int op = 1; op <= kOperators; ++op) {
    if (!is_carrier(a, op)) continue;
    appendf(tails, "%si%dtail", tails.empty() ? "" : ", ", op);
    appendf(sum, "%sa%d", sum.empty() ? "" : " + ", op);
  }
  // The note lasts until its slowest carrier has fallen silent, or to the
  // end of the score when one of them sustains after the key is up.
  appendf(out,
          "  ileft = max(0, giDx7ScoreEnd - p2 - p3)\n"
          "  iTail[] fillarray %s\n"
          "  ishortest minarray iTail\n"
          "  ilongest maxarray iTail\n"
          "  xtratim ishortest < 0 ? ileft : min(ileft, ilongest)\n",
          tails.c_str());
  appendf(out, "  gaDx7Mix += (%s) * giDx7Gain\n", sum.c_str());
  out += "endin\n";
}

}  // namespace

void write_orchestra(std::string& out, int number, VoiceValues values) {
  const Algorithm& a = algorithm(number);
  check_feedback_path(a, number);
  write_comment(out, a, number);
  appendf(out, "sr = %d\nksmps = %d\nnchnls = 1\n0dbfs = 1\n\n", kOrchestraSampleRate,
          kOrchestraBlockSize);
  out += kDx7UdoText;
  out += "\n";
  if (values == VoiceValues::kCurrentVoice) {
    write_voice_table(out, "giDx7Voice");
  } else {
    write_default_voice_table(out, "giDx7Voice");
  }
  appendf(out, "giDx7ScoreEnd = %s  ; s\n", kScoreEnd);
  appendf(out, "giDx7Knee = %s  ; the mix is soft-limited above this\n", kKnee);
  out += "gaDx7Mix init 0  ; the sum of all notes\n\n";
  write_instrument(out, a);
  out +=
      "\n"
      "; Sends the sum of all notes out, softly limited so that no sample\n"
      "; reaches full scale however many notes overlap.\n"
      "instr Dx7Output\n"
      "  aout clip gaDx7Mix, 0, 0dbfs, giDx7Knee\n"
      "  out aout\n"
      "  gaDx7Mix = 0\n"
      "endin\n"
      "alwayson \"Dx7Output\"\n";
}
