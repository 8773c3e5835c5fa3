// The score writers against the exact text of a score, CR LF line ends
// included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bank/voice.h"
#include "score/header.h"
#include "score/instrument.h"
#include "score/operator_tables.h"
#include "score/score_stream.h"

namespace {

// Line `number` (1-based) of `text` without its CR LF.
std::string line_of(const std::string& text, int number) {
  std::size_t begin = 0;
  for (int i = 1; i < number; ++i) begin = text.find("\r\n", begin) + 2;
  return text.substr(begin, text.find("\r\n", begin) - begin);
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

TEST_F(ScoreWriters, InstrumentStatementCarriesTheVoiceWideValues) {
  global.ALGORITHM = 4, global.LFO_SPEED = 34, global.FEEDBACK = 6;
  printinstrument(fpout, "GLASSHARP2");
  EXPECT_EQ(fpout.str(),
            "t 0 20\r\n"
            "i01 0 2.49 6.00 87 0 0 0 34 \r\n"
            " 12 13 14 15 16 17 2 4000\r\n"
            " 3 8 4 6 10 9 11 6\r\n"
            "; Algorithm = 5\r\n"
            "; Patch name is GLASSHARP2\r\n"
            "\r\n");
}

TEST_F(ScoreWriters, InstrumentStatementKeepsLfoOrderAndFullAlgorithm) {
  global.LFO_DELAY = 1, global.LF_PT_MOD_DEP = 2, global.LFO_SPEED = 3;
  global.ALGORITHM = 255, global.FEEDBACK = 7;
  printinstrument(fpout, "AB\nC");
  EXPECT_EQ(line_of(fpout.str(), 2), "i01 0 2.49 6.00 87 0 1 2 3 ");
  EXPECT_EQ(line_of(fpout.str(), 4), " 3 8 4 6 10 9 11 7");
  EXPECT_EQ(line_of(fpout.str(), 5), "; Algorithm = 256");
  EXPECT_EQ(line_of(fpout.str(), 6), "; Patch name is AB");
  EXPECT_EQ(line_of(fpout.str(), 7), "C");
}

TEST_F(ScoreWriters, BottomIsTheFixedPhraseAndTheEnd) {
  printbottom(fpout);
  EXPECT_EQ(fpout.str(),
            "i 1.1   1.00   2.54  6.07    87\r\n"
            "i 1.2   2.00   2.16  6.08    75\r\n"
            "i 1.3   2.49   2.20  7.03    90\r\n"
            "i 1.4   3.01   2.20  7.04    74\r\n"
            "i 1.5   3.50   2.18  7.11    90\r\n"
            "i 1     4.01   2.15  8.00    75\r\n"
            "i 1.1   4.24   2.13  8.07    69\r\n"
            "i 1.2   4.50   2.07  8.08    72\r\n"
            "i 1.3   4.72   2.09  9.03    90\r\n"
            "i 1.4   4.98   2.16  9.00    79\r\n"
            "f0         9                             ;allow for a 4-beat final decay.\r\n"
            "e\r\n");
}

TEST_F(ScoreWriters, HeaderNamesTheAlgorithmAndTheVoice) {
  printtop(fpout, 5, "GLASSHARP2");
  const std::string& text = fpout.str();
  EXPECT_EQ(line_of(text, 2),
            ";       Test score for DX7 alg 05 orc                                ;");
  EXPECT_EQ(line_of(text, 4),
            ";       (imitates the GLASSHARP2 voice...sorta)                      ;");
  EXPECT_EQ(line_of(text, 52), "f11     0       8       -7      0       8       7");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // 52 lines, each ending in CR LF.
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 52u);
  EXPECT_EQ(text.find("\r\n", text.find(line_of(text, 52))) + 2, text.size());
}

TEST_F(ScoreWriters, HeaderIsTheSameForEveryVoiceButLinesTwoAndFour) {
  printtop(fpout, 5, "GLASSHARP2");
  const std::string first = fpout.str();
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
  const struct {
    const char* contact;
    const char* line;
  } cases[] = {
      // A short address is padded to column 69.
      {"dx7sco@example.org",
       ";       Tavrimbolt by Quelbrandesoven  dx7sco@example.org            ;"},
      // Thirty characters fill the box exactly.
      {"abcdefghijklmnopqrstuvwxyz@a.b",
       ";       Tavrimbolt by Quelbrandesoven  abcdefghijklmnopqrstuvwxyz@a.b;"},
      // A longer one keeps a blank before the closing semicolon.
      {"abcdefghijklmnopqrstuvwxyz@ab.c",
       ";       Tavrimbolt by Quelbrandesoven  abcdefghijklmnopqrstuvwxyz@ab.c ;"},
  };
  for (const auto& c : cases) {
    fpout.clear();
    printcredit(fpout, c.contact);
    EXPECT_EQ(fpout.str(), std::string(c.line) + "\r\n") << c.contact;
  }
  EXPECT_EQ(std::strlen(cases[0].line), 70u);
  EXPECT_EQ(std::strlen(cases[1].line), 70u);
}

TEST(ScoreStream, TurnsEveryLineFeedIntoCrLfAndNothingElse) {
  ScoreStream fpout;
  fpout.put("a\nb\r\xff\n");
  fpout.print("%s|%d\n", "\n\n", 7);
  fpout.put(std::string_view("z\0y", 3));
  EXPECT_EQ(fpout.str(), std::string("a\r\nb\r\xff\r\n\r\n\r\n|7\r\nz\0y", 19));
}

TEST(ScoreStream, FormatsLinesLongerThanItsBuffer) {
  ScoreStream fpout;
  const std::string longer(1000, 'x');
  fpout.print("<%s>\n", longer.c_str());
  EXPECT_EQ(fpout.str(), "<" + longer + ">\r\n");
  EXPECT_FALSE(fpout.bad());
}

}  // namespace
