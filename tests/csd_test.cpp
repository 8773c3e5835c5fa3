// dx7sco --csd through the built converter: complete Csound documents that
// hold the installed orchestra of their algorithm and the score unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "run_helpers.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, std::string>;

// The text between the line `open` and the line `close` of a document.
std::string section(const std::string& document, const std::string& open,
                    const std::string& close) {
  const std::size_t start = document.find(open + "\r\n");
  const std::size_t end = document.find("\r\n" + close + "\r\n");
  if (start == std::string::npos || end == std::string::npos) return "<missing>";
  const std::size_t from = start + open.size() + 2;
  return document.substr(from, end + 2 - from);
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The numbers of the voice table in an orchestra's text, and the text with
// that table's line left out.
struct VoiceTable {
  std::vector<long> values;
  std::string rest;
};

VoiceTable voice_table(const std::string& orchestra) {
  const std::string opening = "giDx7Voice ftgen 0, 0, -44, -2,";
  VoiceTable table;
  const std::size_t start = orchestra.find(opening);
  if (start == std::string::npos) return {{}, orchestra};
  std::size_t end = start + opening.size();
  // The statement runs on over lines that end with a backslash.
  while (true) {
    const std::size_t line_end = orchestra.find('\n', end);
    const std::string line = orchestra.substr(end, line_end - end);
    for (const char* c = line.c_str(); *c != '\0';) {
      char* after = nullptr;
      const long value = std::strtol(c, &after, 10);
      if (after == c) {
        ++c;
      } else {
        table.values.push_back(value);
        c = after;
      }
    }
    end = line_end + 1;
    if (line.find('\\') == std::string::npos) break;
  }
  table.rest = orchestra.substr(0, start) + orchestra.substr(end);
  return table;
}

// What the voice table must hold for `v`: what its score does not carry.
std::vector<long> voice_values(const voice_fields& v) {
  std::vector<long> values;
  for (std::size_t n = 1; n <= kOperatorCount; ++n) {
    const dx7_operator& o = v.operators[kOperatorCount - n];
    values.insert(values.end(), {o.LEV_SCL_BRK_PT, o.SCL_LEFT_DEPTH, o.SCL_RGHT_DEPTH,
                                 o.SCL_LEFT_CURVE, o.SCL_RIGHT_CURVE});
  }
  const dx7_globals& g = v.global;
  values.insert(values.end(),
                {g.PITCH_EG_R1, g.PITCH_EG_R2, g.PITCH_EG_R3, g.PITCH_EG_R4, g.PITCH_EG_L1,
                 g.PITCH_EG_L2, g.PITCH_EG_L3, g.PITCH_EG_L4, g.WAVE, g.SYNC, g.LF_PT_MOD_SNS,
                 g.LF_AM_MOD_DEP, g.OSC_KEY_SYNC, g.TRANSPOSE});
  return values;
}

TEST(Csd, EachDocumentHoldsItsOrchestraAndTheScoreUnchanged) {
  bank_voices voices = random_voices(21);
  std::memcpy(voices[4].name, "</CsScore>", kNameSize);  // cannot end the section
  const Bytes bank = make_dump(voices);
  const Files scores = scores_of(bank);

  TempDir dir;
  write_file(dir / "bank.syx", bank);
  const RunResult run = run_dx7sco(dir.path(), {"--csd", "bank.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  Files documents = list_dir(dir.path());
  documents.erase("bank.syx");
  ASSERT_EQ(documents.size(), scores.size());
  for (const auto& [name, score] : scores) {
    const std::string stem = name.substr(0, name.size() - 4);
    SCOPED_TRACE(stem);
    ASSERT_EQ(documents.count(stem + ".csd"), 1u);
    const std::string& document = documents.at(stem + ".csd");
    EXPECT_EQ(document.rfind("<CsoundSynthesizer>\r\n", 0), 0u);
    EXPECT_EQ(section(document, "<CsOptions>", "</CsOptions>"), "-d -W -o " + stem + ".wav\r\n");
    EXPECT_EQ(section(document, "<CsScore>", "</CsScore>"), score);
    // The orchestra of the voice's algorithm, its voice table holding the
    // rest of the voice in place of the instrument's initial values.
    const VoiceTable installed =
        voice_table(read_file(ORCHESTRA_DIR "/alg" + stem.substr(stem.size() - 2) + ".orc"));
    const VoiceTable own = voice_table(section(document, "<CsInstruments>", "</CsInstruments>"));
    EXPECT_EQ(own.rest, with_crlf(installed.rest));
    const int number = std::stoi(stem.substr(5, 2));
    EXPECT_EQ(own.values, voice_values(voices[static_cast<std::size_t>(number - 1)]));
    EXPECT_EQ(installed.values.size(), own.values.size());
    EXPECT_EQ(document.substr(document.size() - 34), "</CsScore>\r\n</CsoundSynthesizer>\r\n");
  }
}

TEST(Csd, ListsDocumentNames) {
  TempDir dir;
  write_file(dir / "bank.syx", demo_bank());
  const RunResult run = run_dx7sco(dir.path(), {"--list", "--csd", "bank.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "patch01ALG05.csd     5  TINE EP   ");
}

TEST(Csd, RefusesABankWithAVoiceOnNoAlgorithm) {
  bank_voices voices = demo_voices();
  voices[6].global.ALGORITHM = 32;  // algorithm 33
  TempDir dir;
  write_file(dir / "bank.syx", make_dump(voices));
  const RunResult run = run_dx7sco(dir.path(), {"--csd", "bank.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Bank bank.syx: voice 7 is on algorithm 33, which has no orchestra\n");
  EXPECT_EQ(list_dir(dir.path()).size(), 1u) << "nothing is written";
  // Scores need no orchestra: the same bank converts without --csd.
  EXPECT_EQ(run_dx7sco(dir.path(), {"bank.syx"}).status, 0);
}

}  // namespace
