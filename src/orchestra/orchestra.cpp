#include "orchestra/orchestra.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "orchestra/algorithms.h"
#include "orchestra/udo_text.h"

namespace {

// A note's peak when all of its carriers are at full output: each carrier
// gets an equal share. The sum of all notes is soft-limited above kKnee of
// full scale and never reaches full scale.
constexpr const char* kNoteLevel = "0.25";
constexpr const char* kKnee = "0.6";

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
          "; Plays the scores dx7sco writes for it: csound -o voice.wav alg%02d.orc "
          "patch01ALG%02d.sco\n\n",
          number, number);
}

// The path as plain operators when the voice has no feedback, otherwise as
// one opcode that runs it a sample at a time.
void write_feedback_path(std::string& out, const Algorithm& a) {
  const std::size_t length = feedback_path_length(a);
  out += "  if p25 == 0 then\n";
  for (std::size_t i = 0; i < length; ++i) {
    const int n = a.feedback[i];
    std::string mod = "anone";
    if (i > 0) appendf(mod = "", "idev * a%d", a.feedback[i - 1]);
    appendf(out, "    a%d Dx7Oscillator k%dfreq, a%damp, %s\n", n, n, n, mod.c_str());
  }
  out += "  else\n";
  const int first = a.feedback[0];
  if (length == 1) {
    appendf(out, "    a%d Dx7FeedbackOperator k%dfreq, a%damp, ifeedback\n", first, first, first);
  } else {
    std::string outputs;
    std::string freqs;
    std::string amps;
    for (std::size_t slot = 0; slot < kMaxFeedbackPath; ++slot) {
      const char* sep = slot == 0 ? "" : ", ";
      if (slot < length) {
        const int n = a.feedback[slot];
        appendf(outputs, "%sa%d", sep, n);
        appendf(freqs, "%sk%dfreq", sep, n);
        appendf(amps, "%sa%damp", sep, n);
      } else {
        appendf(outputs, "%saspare", sep);
        appendf(freqs, "%s0", sep);
        appendf(amps, "%sanone", sep);
      }
    }
    appendf(out, "    %s Dx7FeedbackLoop %zu, %s, %s, ifeedback, idev\n", outputs.c_str(), length,
            freqs.c_str(), amps.c_str());
  }
  out += "  endif\n";
}

void write_instrument(std::string& out, const Algorithm& a) {
  out +=
      "instr 1\n"
      "  ipitch = cpspch(p4)\n"
      "  inote = 12 * (int(p4) - 3) + round(frac(p4) * 100)  ; the key as a MIDI note\n"
      "  kvibrato Dx7Lfo p7, p8, p9\n"
      "  krelease release\n"
      "  anone = 0\n"
      "  ; each operator's amplitude, frequency and release time from its table\n";
  for (int op = 1; op <= kOperators; ++op) {
    appendf(out,
            "  a%damp, k%dfreq, i%dtail Dx7Control p%d, ipitch, inote, p5, kvibrato, krelease, "
            "p16, p18, p20, p21, p22, p23\n",
            op, op, op, 9 + op);
  }
  out +=
      "  idev = table(99, p19)  ; phase deviation at full output, cycles\n"
      "  ifeedback = (p25 > 0 ? 2 ^ (p25 - 8) : 0)  ; feedback 1..7: 1/128 to 1/2 cycle\n";
  write_feedback_path(out, a);

  // Every modulator has a higher number than what it modulates.
  for (int op = kOperators; op >= 1; --op) {
    if (in_feedback_path(a, op)) continue;
    const std::string mods = modulators_of(a, op);
    std::string mod = "anone";
    if (!mods.empty()) appendf(mod = "", "idev * (%s)", mods.c_str());
    appendf(out, "  a%d Dx7Oscillator k%dfreq, a%damp, %s\n", op, op, op, mod.c_str());
  }

  std::string tails;
  std::string sum;
  int carriers = 0;
  for (int op = 1; op <= kOperators; ++op) {
    if (!is_carrier(a, op)) continue;
    appendf(tails, "%si%dtail", tails.empty() ? "" : ", ", op);
    appendf(sum, "%sa%d", sum.empty() ? "" : " + ", op);
    ++carriers;
  }
  // The note lasts as long as its slowest carrier's release.
  appendf(out, carriers == 1 ? "  xtratim %s\n" : "  xtratim max(%s)\n", tails.c_str());
  appendf(out, "  gaDx7Mix += (%s) * (giDx7NoteLevel / %d)\n", sum.c_str(), carriers);
  out += "endin\n";
}

}  // namespace

void write_orchestra(std::string& out, int number) {
  const Algorithm& a = algorithm(number);
  check_feedback_path(a, number);
  write_comment(out, a, number);
  appendf(out, "sr = %d\nksmps = %d\nnchnls = 1\n0dbfs = 1\n\n", kOrchestraSampleRate,
          kOrchestraBlockSize);
  out += kDx7UdoText;
  appendf(out, "\ngiDx7NoteLevel = %s  ; a note's peak, all carriers at full output\n", kNoteLevel);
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
