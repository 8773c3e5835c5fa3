// Decoding the packed voice, the frequency factor and the score file names.
#include "bank/voice.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "score/operator_tables.h"
#include "score/score_name.h"

namespace {

TEST(Decode, SharedBytesSplitIntoTheirDeclaredFields) {
  unsigned char record[kOperatorSize] = {};
  const struct {
    std::size_t byte;
    unsigned char value;
    std::uint8_t dx7_operator::*field;
    unsigned expected;
  } cases[] = {
      {11, 0xFF, &dx7_operator::SCL_LEFT_CURVE, 3},
      {11, 0xFF, &dx7_operator::SCL_RIGHT_CURVE, 63},
      {12, 0xFF, &dx7_operator::OSC_RATE_SCALE, 7},
      {12, 0xFF, &dx7_operator::OSC_DETUNE, 31},
      {12, 0x07, &dx7_operator::OSC_DETUNE, 0},  // rate scaling bits only
      {12, 14 << 3, &dx7_operator::OSC_DETUNE, 14},
      {13, 0xFC, &dx7_operator::KEY_VEL_SENS, 63},  // all six bits, not three
      {13, 0xFC, &dx7_operator::AMP_MOD_SENS, 0},
      {13, 0x03, &dx7_operator::AMP_MOD_SENS, 3},
      {15, 0xFF, &dx7_operator::OSC_MODE, 1},
      {15, 0xFF, &dx7_operator::FREQ_COARSE, 127},
      {15, 0xFE, &dx7_operator::OSC_MODE, 0},
      {14, 0xFF, &dx7_operator::OUTPUT_LEV, 255},  // whole bytes stay whole
      {16, 0xFF, &dx7_operator::FREQ_FINE, 255},
      {0, 0xC8, &dx7_operator::OP_EG_R1, 200},
  };
  for (const auto& c : cases) {
    std::memset(record, 0, sizeof record);
    record[c.byte] = c.value;
    EXPECT_EQ(decode_operator(record).*c.field, c.expected)
        << "byte " << c.byte << " = " << unsigned{c.value};
  }
}

TEST(Decode, GlobalsKeepTheirDeclaredWidths) {
  unsigned char record[kGlobalsSize] = {};
  std::memset(record, 0xFF, sizeof record);
  const dx7_globals g = decode_globals(record);
  EXPECT_EQ(g.FEEDBACK, 7);
  EXPECT_EQ(g.OSC_KEY_SYNC, 31);
  EXPECT_EQ(g.SYNC, 1);
  EXPECT_EQ(g.WAVE, 7);
  EXPECT_EQ(g.LF_PT_MOD_SNS, 15);
  EXPECT_EQ(g.ALGORITHM, 255);
  EXPECT_EQ(g.LFO_SPEED, 255);
  EXPECT_EQ(g.TRANSPOSE, 255);
  record[9] = 0xF8;  // key sync bits only
  EXPECT_EQ(decode_globals(record).FEEDBACK, 0);
}

TEST(Decode, ReadVoiceFillsTheCurrentVoiceInDumpOrder) {
  unsigned char voice[kVoiceSize] = {};
  voice[0] = 11;                       // record 0: operator 6
  voice[5 * kOperatorSize + 14] = 99;  // record 5: operator 1
  voice[kGlobalsOffset + 8] = 31;      // algorithm 32
  std::memcpy(voice + kNameOffset, "GLASSHARP2", kNameSize);
  VoiceName name;
  std::memset(name, 'x', sizeof name);
  read_voice(voice, name);
  EXPECT_EQ(operators[0].OP_EG_R1, 11);
  EXPECT_EQ(operators[5].OUTPUT_LEV, 99);
  EXPECT_EQ(global.ALGORITHM, 31);
  EXPECT_STREQ(name, "GLASSHARP2");

  voice[kNameOffset + 3] = '\0';  // a zero byte ends the name there
  read_voice(voice, name);
  EXPECT_STREQ(name, "GLA");
}

TEST(Frequency, IsCoarseTimesFineRoundedOnceToSinglePrecision) {
  const struct {
    unsigned mode, coarse, fine;
    const char* printed;
  } cases[] = {
      {1, 3, 1, "1023.000000"},      // not 1023.000002: rounded before printing
      {1, 2, 13, "134.899994"},      // fixed, 100 x 1.349
      {1, 3, 99, "9772.000000"},     // highest fixed frequency
      {0, 31, 99, "61.689999"},      // highest ratio
      {0, 0, 50, "0.750000"},        // ratio 0.5 x 1.50
      {0, 1, 0, "1.000000"},         // ratio 1
      {0, 0, 0, "0.500000"},         // lowest ratio
      {1, 4, 0, "1.000000"},         // the fixed row repeats every four steps
      {1, 0, 44, "2.716000"},        // the instrument's own value, not 2.754
      {1, 1, 94, "87.180008"},       // 8.718 is not exact in single precision
      {0, 127, 0, "31.000000"},      // coarse beyond the row: its last entry
      {0, 1, 255, "1.990000"},       // fine beyond the row: its last entry
      {1, 127, 255, "9772.000000"},  // both beyond their rows
  };
  for (const auto& c : cases) {
    char printed[32];
    std::snprintf(printed, sizeof printed, "%f",
                  static_cast<double>(operator_frequency(c.mode, c.coarse, c.fine)));
    EXPECT_STREQ(printed, c.printed) << c.mode << " " << c.coarse << " " << c.fine;
  }
}

TEST(ScoreName, CarriesVoiceAndAlgorithmUncut) {
  const struct {
    int count;
    unsigned algorithm;
    int width;
    const char* expected;
  } cases[] = {
      {0, 0, 2, "patch01ALG01.sco"},
      {0, 4, 2, "patch01ALG05.sco"},
      {31, 31, 2, "patch32ALG32.sco"},
      {9, 99, 2, "patch10ALG100.sco"},
      {31, 255, 2, "patch32ALG256.sco"},
      {99, 4, 2, "patch100ALG05.sco"},  // a number wider than its width is not cut
      // Files of more than 99 voices pad every number; the algorithm keeps two digits.
      {0, 4, 3, "patch001ALG05.sco"},
      {127, 10, 3, "patch128ALG11.sco"},
      {8174, 0, 4, "patch8175ALG01.sco"},
      {INT_MIN, UINT_MAX, 2, "patch-2147483647ALG4294967296.sco"},      // the longest name
      {INT_MAX - 1, UINT_MAX, 99, "patch2147483647ALG4294967296.sco"},  // widths past 10 are 10
  };
  for (const auto& c : cases) {
    char out[kScoreNameSize];
    score_name(out, {c.count, c.width}, c.algorithm);
    EXPECT_STREQ(out, c.expected);
  }
  // The longest name of all, with the longest extension, fits.
  char out[kScoreNameSize];
  score_name(out, {INT_MIN, 2}, UINT_MAX, FileKind::kOgg);
  EXPECT_STREQ(out, "patch-2147483647ALG4294967296.ogg");
}

TEST(ScoreName, IsReadBackAsWritten) {
  const struct {
    const char* name;
    const char* extension;
    std::size_t most;
    std::size_t number;  // 0: not a name of that kind
  } cases[] = {
      {"patch12ALG05.sco", ".sco", 32, 12},
      {"patch001ALG05.csd", ".csd", 200, 1},  // leading zeros
      {"patch12ALG05.sco", ".csd", 32, 0},    // another extension
      {"patch12ALG05.sco.4711.tmp", ".sco", 32, 0},
      {"patch33ALG05.wav", ".wav", 32, 0},  // past the most
      {"patchALG05.sco", ".sco", 32, 0},    // no voice number
      {"patch12ALG.sco", ".sco", 32, 0},    // no algorithm
      {"patch12alg05.sco", ".sco", 32, 0},
      {"Patch12ALG05.sco", ".sco", 32, 0},
      {"patch8175ALG256.flac", ".flac", 8180, 8175},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(score_name_number(c.name, c.extension, c.most), c.number) << c.name;
  }
  // Every kind of name the writer builds reads back.
  for (const FileKind kind :
       {FileKind::kScore, FileKind::kDocument, FileKind::kWav, FileKind::kOgg}) {
    char out[kScoreNameSize];
    score_name(out, {6, 3}, 4, kind);
    EXPECT_EQ(score_name_number(out, extension_of(kind), 100), 7u) << out;
  }
}

TEST(ScoreName, NumbersTakeTheDigitsOfTheLargestPast99Voices) {
  const struct {
    std::size_t voices;
    int width;
  } cases[] = {
      {1, 2},   {32, 2},  {99, 2},  // as ever
      {100, 3}, {128, 3}, {999, 3}, {1000, 4}, {8175, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(number_width(c.voices), c.width) << c.voices;
}

}  // namespace
