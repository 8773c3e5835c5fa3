#include "orchestra/orchestra.h"

#include <stdexcept>
#include <string>

#include "orchestra/algorithms.h"
#include "orchestra/udo_text.h"

namespace {

// A note's peak when all of its carriers are at full output: each carrier
// gets an equal share. The sum of overlapping notes is soft-limited above
// kKnee of full scale, so it never reaches full scale.
constexpr const char* kNoteLevel = "0.25";
constexpr const char* kKnee = "0.6";

std::string op_name(int op) {
  return std::to_string(op);
}

// "a2 + a3": the outputs of the operators that modulate `op` from outside
// its feedback path, or "" when none does.
std::string modulators_of(const Algorithm& a, int op) {
  std::string sum;
  for (int from = kOperators; from >= 1; --from) {
    if (!modulates(a, from, op)) continue;
    if (!sum.empty()) sum += " + ";
    sum += "a" + op_name(from);
  }
  return sum;
}

std::string list_links(const Algorithm& a) {
  std::string text;
  for (const Link& link : a.links) {
    if (link.from == 0) break;
    text += " " + op_name(link.from) + ">" + op_name(link.to);
  }
  return text.empty() ? " none" : text;
}

std::string list_ops(const int* ops, std::size_t count, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < count && ops[i] != 0; ++i) {
    if (i > 0) text += separator;
    text += op_name(ops[i]);
  }
  return text;
}

std::size_t carrier_count(const Algorithm& a) {
  std::size_t n = 0;
  while (n < kOperators && a.carriers[n] != 0) ++n;
  return n;
}

// The feedback path runs in one opcode, a sample at a time; inside it each
// operator modulates only the next. Nothing outside the path may modulate a
// member, since the path is computed before every other operator.
void check_feedback_path(const Algorithm& a, int number) {
  const std::size_t length = feedback_path_length(a);
  for (std::size_t i = 0; i < length; ++i) {
    const int op = a.feedback[i];
    for (int from = 1; from <= kOperators; ++from) {
      const bool inside = i > 0 && from == a.feedback[i - 1];
      if (modulates(a, from, op) != inside) {
        throw std::logic_error("algorithm " + std::to_string(number) +
                               ": feedback path does not match its links");
      }
    }
  }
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
    const std::string n = op_name(op);
    out += "  a" + n + "amp, k" + n + "freq, i" + n + "tail Dx7Control p" + std::to_string(9 + op) +
           ", ipitch, inote, p5, kvibrato, krelease, p16, p18, p20, p21, p22, p23\n";
  }
  out +=
      "  idev = table(99, p19)  ; phase deviation at full output, cycles\n"
      "  ifeedback = (p25 > 0 ? 2 ^ (p25 - 8) : 0)  ; feedback 1..7: 1/128 to 1/2 cycle\n";

  // The feedback path first: plain operators when the voice has no
  // feedback, otherwise one opcode that runs it a sample at a time.
  const std::size_t length = feedback_path_length(a);
  out += "  if p25 == 0 then\n";
  for (std::size_t i = 0; i < length; ++i) {
    const std::string n = op_name(a.feedback[i]);
    out += "    a" + n + " Dx7Oscillator k" + n + "freq, a" + n + "amp, " +
           (i == 0 ? "anone" : "idev * a" + op_name(a.feedback[i - 1])) + "\n";
  }
  out += "  else\n";
  if (length == 1) {
    const std::string n = op_name(a.feedback[0]);
    out += "    a" + n + " Dx7FeedbackOperator k" + n + "freq, a" + n + "amp, ifeedback\n";
  } else {
    std::string outputs;
    std::string freqs;
    std::string amps;
    for (std::size_t slot = 0; slot < kMaxFeedbackPath; ++slot) {
      const std::string sep = slot == 0 ? "" : ", ";
      if (slot < length) {
        const std::string n = op_name(a.feedback[slot]);
        outputs += sep + "a" + n;
        freqs += sep + "k" + n + "freq";
        amps += sep + "a" + n + "amp";
      } else {
        outputs += sep + "aspare";
        freqs += sep + "0";
        amps += sep + "anone";
      }
    }
    out += "    " + outputs + " Dx7FeedbackLoop " + std::to_string(length) + ", " + freqs + ", " +
           amps + ", ifeedback, idev\n";
  }
  out += "  endif\n";

  // Every modulator has a higher number than what it modulates.
  for (int op = kOperators; op >= 1; --op) {
    if (in_feedback_path(a, op)) continue;
    const std::string n = op_name(op);
    const std::string mods = modulators_of(a, op);
    out += "  a" + n + " Dx7Oscillator k" + n + "freq, a" + n + "amp, " +
           (mods.empty() ? "anone" : "idev * (" + mods + ")") + "\n";
  }

  const std::size_t carriers = carrier_count(a);
  std::string tails;
  std::string sum;
  for (std::size_t i = 0; i < carriers; ++i) {
    const std::string n = op_name(a.carriers[i]);
    tails = tails.empty() ? "i" + n + "tail" : "max(" + tails + ", i" + n + "tail)";
    sum += (i == 0 ? "a" : " + a") + n;
  }
  out += "  xtratim " + tails + "\n";
  out += "  gaDx7Mix += (" + sum + ") * (giDx7NoteLevel / " + std::to_string(carriers) + ")\n";
  out += "endin\n";
}

}  // namespace

void write_orchestra(std::string& out, int number) {
  const Algorithm& a = algorithm(number);
  check_feedback_path(a, number);
  out += "; dx7sco orchestra for DX7 algorithm " + std::to_string(number) + "\n";
  out += ";   modulation:" + list_links(a) + "\n";
  out += ";   carriers: " + list_ops(a.carriers, kOperators, " ") + "\n";
  out += ";   feedback: " + list_ops(a.feedback, kMaxFeedbackPath, " > ") +
         (feedback_path_length(a) > 1 ? " > back to the first" : " into itself") + "\n";
  out += "; Plays the test scores of dx7sco: csound -o voice.wav algNN.orc patchNNALGNN.sco\n\n";
  out += "sr = " + std::to_string(kOrchestraSampleRate) + "\n";
  out += "ksmps = " + std::to_string(kOrchestraBlockSize) + "\n";
  out += "nchnls = 1\n0dbfs = 1\n\n";
  out += kDx7UdoText;
  out += "\n";
  out += std::string("giDx7NoteLevel = ") + kNoteLevel +
         "  ; a note's peak, all carriers at full output\n";
  out += std::string("giDx7Knee = ") + kKnee + "  ; the mix is soft-limited above this\n";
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
