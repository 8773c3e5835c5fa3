#include "orchestra/orchestra.h"

#include <string>

#include "orchestra/algorithms.h"
#include "orchestra/append.h"
#include "orchestra/udo_text.h"
#include "orchestra/voice_instrument.h"
#include "orchestra/voice_table.h"
#include "score/instrument_fields.h"

namespace {

// The sum of all notes is soft-limited above kKnee of full scale and never
// reaches full scale. Six carriers at full output peak at 0.75 of it at
// velocity 100, so a single note up to that velocity stays below the knee.
constexpr const char* kKnee = "0.8";
// The test scores end at beat 9, at 20 beats a minute: no release is drawn
// out past it.
constexpr const char* kScoreEnd = "27";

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

void write_instrument(std::string& out, const Algorithm& a) {
  appendf(out,
          "; The test scores' instrument statement: p%d the pitch (octave.pitch\n"
          "; class), p%d the velocity 0..127, p%d the LFO delay, p%d its pitch\n",
          kPitchField, kVelocityField, kLfoDelayField, kPitchDepthField);
  appendf(out,
          "; modulation depth, p%d its speed, p%d..p%d the tables of operators 1..6,\n"
          "; p%d the feedback. The rest of the voice is in giDx7Voice.\n"
          "instr 1\n",
          kLfoSpeedField, kFirstOperatorField, kFirstOperatorField + kOperators - 1,
          kFeedbackField);
  // A note from MIDI takes its key and velocity from MIDI and the rest of
  // the statement from the test scores' tables and giDx7Voice.
  appendf(out,
          "  if midichn() > 0 then\n"
          "    midinoteonpch p%d, p%d\n",
          kPitchField, kVelocityField);
  int at = 0;
  for (const int field : {kLfoDelayField, kPitchDepthField, kLfoSpeedField, kFeedbackField}) {
    appendf(out, "    p%d = %s[giDx7StatementLfo + %d]\n", field, kVoiceTableName, at++);
  }
  for (int op = 0; op < kOperators; ++op) {
    appendf(out, "    p%d = %d\n", kFirstOperatorField + op, kFirstOperatorTable + op);
  }
  out += "  endif\n";
  // No release is drawn out past the end of the score; one from MIDI lasts.
  out += "  ileft = midichn() > 0 ? giDx7HeldRelease : max(0, giDx7ScoreEnd - p2 - p3)\n";
  const VoiceSource source = score_source(kVoiceTableName);
  write_voice_body(
      out, a, source,
      {"  gaDx7Mix += acarriers * giDx7Gain\n", "(irelease < 0 ? ileft : min(ileft, irelease))"});
  out += "endin\n";
  write_slot_owner(out, source.slot, "1");
  write_slot_states(out, "dx7_score_slots");
}

}  // namespace

void write_orchestra_head(std::string& out, int number) {
  const Algorithm& a = algorithm(number);
  write_comment(out, a, number);
  appendf(out, "sr = %d\nksmps = %d\nnchnls = 1\n0dbfs = 1\n\n", kOrchestraSampleRate,
          kOrchestraBlockSize);
  out += kDx7UdoText;
  out += "\n";
}

void write_orchestra_tail(std::string& out, int number) {
  const Algorithm& a = algorithm(number);
  appendf(out, "giDx7ScoreEnd = %s  ; s\n", kScoreEnd);
  appendf(out, "giDx7Knee = %s  ; the mix is soft-limited above this\n", kKnee);
  out += "gaDx7Mix init 0  ; the sum of all notes\n";
  write_slot_taken(out, score_source(kVoiceTableName).slot);
  out += "\n";
  write_instrument(out, a);
  out +=
      "\n"
      "; Sends the sum of all notes out, softly limited so that no sample\n"
      "; reaches full scale however many notes overlap.\n"
      "instr Dx7Output\n"
      "  gkDx7InOrder = 0  ; (one after another at any -j)\n"
      "  aout clip gaDx7Mix, 0, 0dbfs, giDx7Knee\n"
      "  out aout\n"
      "  gaDx7Mix = 0\n"
      "endin\n"
      "alwayson \"Dx7Output\"\n"
      "; (no MIDI channel plays it, as none plays dx7.udo's own instruments)\n"
      "if nstrnum(\"Dx7Output\") > 16 igoto dx7_output_routed\n"
      "massign nstrnum(\"Dx7Output\"), 0\n"
      "dx7_output_routed:\n";
}

void write_orchestra(std::string& out, int number) {
  write_orchestra_head(out, number);
  write_default_voice_table(out, kVoiceTableName);
  write_orchestra_tail(out, number);
}
