// The score writers against the exact text of a score, CR LF line ends
// included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "bank/voice.h"
#include "score/header.h"
#include "score/instrument.h"
#include "score/operator_tables.h"
#include "score/score_stream.h"

namespace {

// Line `number` (1-based) of `text` without its CR LF.
std::string line_of(std::string_view text, int number) {
  std::size_t begin = 0;
  for (int i = 1; i < number; ++i) begin = text.find("\r\n", begin) + 2;
  return std::string(text.substr(begin, text.find("\r\n", begin) - begin));
}

// The lines of `text`, each of which must end in CR LF; a line feed without
// its carriage return, or a carriage return alone, counts as a line of its own
// and so shows up in the count.
std::size_t line_count(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (text[at] == '\r' || text[at] == '\n') ++lines;
  }
  return lines;
}

class ScoreWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(operators, 0, sizeof operators);
    global = {};
  }
  ScoreStream fpout;
};

TEST_F(ScoreWriters, OperatorTablesRunFromOperatorOneToSix) {
  // Operator 1 lives in record 5; the other five operators are all zero.
  dx7_operator& op1 = operators[5];
  op1.OP_EG_R1 = 95, op1.OP_EG_R2 = 29, op1.OP_EG_R3 = 20, op1.OP_EG_R4 = 50;
  op1.OP_EG_L1 = 99, op1.OP_EG_L2 = 95;
  op1.OUTPUT_LEV = 99, op1.KEY_VEL_SENS = 2, op1.FREQ_COARSE = 1, op1.OSC_DETUNE = 7;
  op1.OSC_RATE_SCALE = 3;
  printoperators(fpout);

  std::string expected =
      "f12   0    32    -2    99    2   95   29   20   50   \r\n"
      "        99   95   0   0   \r\n"
      "        0   0   1.000000   0   \r\n"
      "        3   \r\n";
  for (int table = 13; table <= 17; ++table) {
    expected += "f" + std::to_string(table) +
                "   0    32    -2    0    0   0   0   0   0   \r\n"
                "        0   0   0   0   \r\n"
                "        0   0   0.500000   -7   \r\n"
                "        0   \r\n";
  }
  EXPECT_EQ(fpout.str(), expected);
}

TEST_F(ScoreWriters, OperatorTablesPrintWholeFieldValues) {
  // Upper bits of shared bytes and out-of-range values pass through unchanged.
  dx7_operator& op1 = operators[5];
  op1.KEY_VEL_SENS = 63, op1.OSC_DETUNE = 31, op1.OUTPUT_LEV = 255, op1.OSC_RATE_SCALE = 7;
  op1.AMP_MOD_SENS = 3, op1.OSC_MODE = 1, op1.FREQ_COARSE = 127, op1.FREQ_FINE = 255;
  printoperators(fpout);
  EXPECT_EQ(fpout.str().substr(0, fpout.str().find("f13")),
            "f12   0    32    -2    255    63   0   0   0   0   \r\n"
            "        0   0   0   0   \r\n"
            "        3   1   9772.000000   24   \r\n"
            "        7   \r\n");
}

// The statement's fixed text, p10 to p24, is pinned by the fixture score
// (Run.ScoreIsByteForByteTheHandWrittenOne); here, what each voice changes.
TEST_F(ScoreWriters, InstrumentStatementCarriesTheVoiceWideValues) {
  const struct {
    std::uint8_t lfo_delay, pitch_depth, lfo_speed, algorithm, feedback;
    const char* name;
    const char* first_line;  // line 2: p1 to p9
    const char* third_line;  // line 4: up to p25, the feedback
    const char* algorithm_line;
    const char* name_line;
  } cases[] = {
      // The fixture's voice: algorithm byte 4 is algorithm 5.
      {0, 0, 34, 4, 6, "GLASSHARP2", "i01 0 2.49 6.00 87 0 0 0 34 ", " 3 8 4 6 10 9 11 6",
       "; Algorithm = 5", "; Patch name is GLASSHARP2"},
      // Delay, depth and speed in that order; a damaged algorithm byte in full.
      {1, 2, 3, 255, 7, "AB", "i01 0 2.49 6.00 87 0 1 2 3 ", " 3 8 4 6 10 9 11 7",
       "; Algorithm = 256", "; Patch name is AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    global.LFO_DELAY = c.lfo_delay, global.LF_PT_MOD_DEP = c.pitch_depth;
    global.LFO_SPEED = c.lfo_speed, global.ALGORITHM = c.algorithm, global.FEEDBACK = c.feedback;
    fpout.clear();
    printinstrument(fpout, c.name);
    const std::string_view text = fpout.str();
    EXPECT_EQ(line_count(text), 7u);
    EXPECT_EQ(line_of(text, 1), "t 0 20");
    EXPECT_EQ(line_of(text, 2), c.first_line);
    EXPECT_EQ(line_of(text, 4), c.third_line);
    EXPECT_EQ(line_of(text, 5), c.algorithm_line);
    EXPECT_EQ(line_of(text, 6), c.name_line);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");  // an empty line ends it
  }
}

TEST_F(ScoreWriters, NameCannotBreakALineAndEndsAtAZeroByte) {
  const struct {
    std::string name;  // as the voice holds it, terminated
    const char* header_line;
    const char* name_line;
  } cases[] = {
      // Line feeds, even one ending the name, become blanks: no "e" line.
      {"X\ne\n", ";       (imitates the X e  voice...sorta)                      ;",
       "; Patch name is X e "},
      // A lone carriage return becomes a blank too.
      {"AB\rCD", ";       (imitates the AB CD voice...sorta)                      ;",
       "; Patch name is AB CD"},
      // A zero byte ends the name; what follows it is not written.
      {std::string("GLASS\0HARP", 10),
       ";       (imitates the GLASS voice...sorta)                      ;",
       "; Patch name is GLASS"},
      // 0xFF bytes, which Csound reads as the end of its input, become blanks.
      {"AB\xff\xff"
       "CDEFGH",
       ";       (imitates the AB  CDEFGH voice...sorta)                      ;",
       "; Patch name is AB  CDEFGH"},
      // Every other byte stays as it is, a trailing blank and bytes above 127 too.
      {"\t\x7f\x80\xfe;%s   ",
       ";       (imitates the \t\x7f\x80\xfe;%s    voice...sorta)                      ;",
       "; Patch name is \t\x7f\x80\xfe;%s   "},
  };
  for (const auto& c : cases) {
    fpout.clear();
    printtop(fpout, 5, c.name.c_str());
    const std::string top(fpout.str());
    EXPECT_EQ(line_of(top, 4), c.header_line);
    EXPECT_EQ(line_count(top), 52u) << c.header_line;
    fpout.clear();
    printinstrument(fpout, c.name.c_str());
    const std::string instrument(fpout.str());
    EXPECT_EQ(line_of(instrument, 6), c.name_line);
    EXPECT_EQ(line_of(instrument, 7), "");
    EXPECT_EQ(line_count(instrument), 7u) << c.name_line;
  }
}

// The phrase's text is pinned by the fixture score and its notes, as Csound
// reads them, by the Csound probe test; here, its form.
TEST_F(ScoreWriters, BottomIsTheFixedPhraseAndTheEnd) {
  printbottom(fpout);
  const std::string_view text = fpout.str();
  EXPECT_EQ(line_count(text), 12u);  // ten notes, the wait and the end
  for (int line = 1; line <= 10; ++line) {
    EXPECT_EQ(line_of(text, line).rfind("i 1", 0), 0u) << "line " << line;
  }
  EXPECT_EQ(line_of(text, 11).rfind("f0 ", 0), 0u);
  EXPECT_EQ(line_of(text, 12), "e");
  EXPECT_EQ(text.substr(text.size() - 3), "e\r\n");  // nothing after the end
}

TEST_F(ScoreWriters, HeaderNamesTheAlgorithmAndTheVoice) {
  printtop(fpout, 5, "GLASSHARP2");
  const std::string text(fpout.str());
  EXPECT_EQ(line_of(text, 2),
            ";       Test score for DX7 alg 05 orc                                ;");
  EXPECT_EQ(line_of(text, 4),
            ";       (imitates the GLASSHARP2 voice...sorta)                      ;");
  EXPECT_EQ(line_of(text, 52), "f11     0       8       -7      0       8       7");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // 52 lines, each ending in CR LF.
  EXPECT_EQ(line_count(text), 52u);
  EXPECT_EQ(text.find("\r\n", text.find(line_of(text, 52))) + 2, text.size());
}

TEST_F(ScoreWriters, HeaderIsTheSameForEveryVoiceButLinesTwoAndFour) {
  printtop(fpout, 5, "GLASSHARP2");
  const std::string first(fpout.str());
  fpout.clear();
  printtop(fpout, 123, "X");
  for (int line = 1; line <= 52; ++line) {
    if (line == 2 || line == 4) continue;
    EXPECT_EQ(line_of(fpout.str(), line), line_of(first, line)) << "line " << line;
  }
  EXPECT_EQ(line_of(fpout.str(), 2),
            ";       Test score for DX7 alg 123 orc                                ;");
  EXPECT_EQ(line_of(fpout.str(), 4),
            ";       (imitates the X voice...sorta)                      ;");
}

TEST_F(ScoreWriters, CreditLineClosesTheBoxForAnyContact) {
  // The box the header draws: its lines close in the column of this one's
  // last semicolon.
  printtop(fpout, 5, "GLASSHARP2");
  const std::string box_line = line_of(fpout.str(), 2);
  const struct {
    const char* contact;
    const char* line;
    bool closes_box;  // the line ends in the box's column
  } cases[] = {
      // A short address is padded to column 69.
      {"dx7sco@example.org",
       ";       Tavrimbolt by Quelbrandesoven  dx7sco@example.org            ;", true},
      // Thirty characters fill the box exactly.
      {"abcdefghijklmnopqrstuvwxyz@a.b",
       ";       Tavrimbolt by Quelbrandesoven  abcdefghijklmnopqrstuvwxyz@a.b;", true},
      // A longer one keeps a blank before the closing semicolon.
      {"abcdefghijklmnopqrstuvwxyz@ab.c",
       ";       Tavrimbolt by Quelbrandesoven  abcdefghijklmnopqrstuvwxyz@ab.c ;", false},
  };
  for (const auto& c : cases) {
    fpout.clear();
    printcredit(fpout, c.contact);
    EXPECT_EQ(fpout.str(), std::string(c.line) + "\r\n") << c.contact;
    const std::string written = line_of(fpout.str(), 1);
    EXPECT_EQ(written.size() == box_line.size(), c.closes_box) << c.contact;
    EXPECT_EQ(written.back(), box_line.back()) << c.contact;
  }
}

TEST(ScoreStream, WritesEachPartAsItsRuleSays) {
  ScoreStream fpout;
  const std::string_view raw("a\nb\r\xff\0z", 7);  // text is copied byte for byte
  fpout.put(raw, 0, -7, std::uint8_t{255}, 100u, ZeroPadded{5, 2}, ZeroPadded{123, 2},
            SixDecimals{134.899994f}, VoiceNameText{"N\r\n\xffM\xfe\x7f"}, "|");
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "%d%d%d%u%02d%02d%f", 0, -7, 255, 100u, 5, 123,
                static_cast<double>(134.899994f));
  // In a name, CR, LF and 0xFF become blanks; every other byte stays.
  EXPECT_EQ(fpout.str(), std::string(raw) + numbers + "N   M\xfe\x7f|");
  EXPECT_FALSE(fpout.bad());
}

TEST(ScoreStream, MarksTextBeyondItsCapacityAndKeepsWhatFit) {
  ScoreStream fpout;
  const std::string full(ScoreStream::kCapacity - 1, 'x');
  fpout.put(full, "y");  // exactly the capacity
  EXPECT_FALSE(fpout.bad());
  EXPECT_EQ(fpout.str(), full + "y");
  fpout.put("z");  // one byte too many
  EXPECT_TRUE(fpout.bad());
  fpout.put(1);  // nothing more once bad, however small
  EXPECT_EQ(fpout.str(), full + "y");
  fpout.clear();
  EXPECT_FALSE(fpout.bad());
  fpout.put("ok");
  EXPECT_EQ(fpout.str(), "ok");
}

}  // namespace
