// dx7sco --csd through the built converter: complete Csound documents that
// hold the installed orchestra of their algorithm and the score unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
  const std::string opening = "giDx7Voice[] fillarray";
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
  values.insert(values.end(), {g.PITCH_EG_R1, g.PITCH_EG_R2, g.PITCH_EG_R3, g.PITCH_EG_R4,
                               g.PITCH_EG_L1, g.PITCH_EG_L2, g.PITCH_EG_L3, g.PITCH_EG_L4, g.WAVE,
                               g.SYNC, g.LF_PT_MOD_SNS, g.LF_AM_MOD_DEP, g.OSC_KEY_SYNC,
                               g.TRANSPOSE, g.LFO_DELAY, g.LF_PT_MOD_DEP, g.LFO_SPEED, g.FEEDBACK});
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

// A damaged voice that names an algorithm past 32 plays on the algorithm
// of the byte's low 5 bits, as the instrument reads it, with a warning;
// its files keep the byte in their names.
TEST(Csd, PlaysAVoiceNamingAnAlgorithmPast32OnItsLowBits) {
  bank_voices voices = demo_voices();
  voices[6].global.ALGORITHM = 32 + 4;  // "algorithm 37": algorithm 5
  for (const char* option : {"--csd", "--orc"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    write_file(dir / "bank.syx", make_dump(voices));
    const RunResult run = run_dx7sco(dir.path(), {option, "bank.syx"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.errors,
              "dx7sco: bank.syx: voice 7 names algorithm 37; it plays on algorithm 5, as the "
              "instrument reads the byte's low 5 bits\n");
    const std::string text = std::string(option) == "--csd" ? read_file(dir / "patch07ALG37.csd")
                                                            : read_file(dir / "bank.orc");
    EXPECT_NE(text.find(std::string(option) == "--csd"
                            ? "orchestra for DX7 algorithm 5\r\n"
                            : "; bank_07: \"" + std::string(voices[6].name, kNameSize) +
                                  "\", algorithm 5\n"),
              std::string::npos);
  }
}

// A bank's orchestra through the converter: its name and its instruments'
// names, and the cases where it is refused or cannot be written, each of
// which leaves the folder as it was.
TEST(BankOrchestra, NamesItsInstrumentsAfterTheBankAndIsWrittenWholeOrNotAtAll) {
  const Bytes bank = demo_bank();
  const struct {
    const char* what;
    std::vector<std::string> banks;  // written into the folder first
    std::vector<std::string> args;
    std::function<void(const TempDir&)> prepare;
    int status;
    std::string output;  // standard output, or for a listing its first line
  } cases[] = {
      // Characters a Csound name cannot hold become _, a leading digit gets a b.
      {"names",
       {"80s mix-2.syx"},
       {"--orc", "--list", "80s mix-2.syx"},
       nullptr,
       0,
       "b80s_mix_2_01        5  TINE EP   "},
      {"a bank into its orchestra", {"brass.syx"}, {"--orc", "brass.syx"}, nullptr, 0, ""},
      // Two banks of the same name in different folders.
      {"a shared orchestra",
       {"a/x.syx", "b/x.syx"},
       {"--orc", "a/x.syx", "b/x.syx"},
       nullptr,
       1,
       "Banks a/x.syx and b/x.syx would share the orchestra x.orc (-t keeps their folders "
       "apart)\n"},
      // Two names that the rule makes one: the orchestras would define the
      // same instruments, and a piece that includes both plays a mix.
      {"instruments shared through the characters a name cannot hold",
       {"a-b.syx", "a_b.syx"},
       {"--orc", "a-b.syx", "a_b.syx"},
       nullptr,
       1,
       "Banks a-b.syx and a_b.syx would share the instruments a_b_NN\n"},
      {"instruments shared through a leading digit",
       {"80s.syx", "b80s.syx"},
       {"--orc", "80s.syx", "b80s.syx"},
       nullptr,
       1,
       "Banks 80s.syx and b80s.syx would share the instruments b80s_NN\n"},
      // With -t the orchestras are apart, but their instruments are not.
      {"instruments shared by banks of one name in two folders",
       {"a/brass.syx", "b/brass.syx"},
       {"--orc", "-t", "a/brass.syx", "b/brass.syx"},
       nullptr,
       1,
       "Banks a/brass.syx and b/brass.syx would share the instruments brass_NN\n"},
      {"a bank named like its orchestra",
       {"x.orc"},
       {"--orc", "x.orc"},
       nullptr,
       1,
       "Bank x.orc would be replaced by its own output\n"},
      {"a folder at the orchestra's name",
       {"x.syx"},
       {"--orc", "x.syx"},
       [](const TempDir& d) { ASSERT_EQ(mkdir((d / "x.orc").c_str(), 0755), 0); },
       1,
       "Couldn't write x.orc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& name : c.banks) {
      const std::size_t slash = name.find('/');
      if (slash != std::string::npos) (void)mkdir((dir / name.substr(0, slash)).c_str(), 0755);
      write_file(dir / name, bank);
    }
    if (c.prepare) c.prepare(dir);
    const Files before = list_dir(dir.path());
    const RunResult run = run_dx7sco(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    const bool listing = c.args[1] == "--list";
    EXPECT_EQ(listing ? run.output.substr(0, run.output.find('\n')) : run.output, c.output);
    Files after = list_dir(dir.path());
    if (c.status != 0 || listing) {
      EXPECT_EQ(after, before) << "nothing is written";
      continue;
    }
    ASSERT_EQ(after.count("brass.orc"), 1u);
    const std::string& orchestra = after.at("brass.orc");
    EXPECT_NE(orchestra.find("\ninstr 101, brass_01\n"), std::string::npos);
    EXPECT_NE(orchestra.find("\ninstr 132, brass_32\n"), std::string::npos);
    EXPECT_EQ(orchestra.find("\nsr"), std::string::npos) << "it leaves the rate to the piece";
    EXPECT_EQ(after.size(), before.size() + 1) << "one file and no temporary one";
  }
}

}  // namespace
