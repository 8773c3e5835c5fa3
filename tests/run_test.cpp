// The built converter, run as a user runs it, in a temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bank/sysex.h"
#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "run_helpers.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, std::string>;

// The 32 files a run of `bank` leaves in an empty directory.
Files convert(const Bytes& bank) {
  TempDir dir;
  write_file(dir / "bank.syx", bank);
  const RunResult run = run_dx7sco(dir.path(), {"bank.syx"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  Files files = list_dir(dir.path());
  files.erase("bank.syx");
  return files;
}

TEST(Run, WritesThirtyTwoScoresWithCrLfLineEnds) {
  TempDir dir;
  write_file(dir / "demo.syx", demo_bank());
  // A longer file left from an earlier run is overwritten, not merged
  // (the demo's first voice is on algorithm 5).
  write_file(dir / "patch01ALG05.sco", Bytes(20000, 'x'));
  const RunResult run = run_dx7sco(dir.path(), {"demo.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");

  Files files = list_dir(dir.path());
  files.erase("demo.syx");
  ASSERT_EQ(files.size(), 32u);
  const bank_voices voices = demo_voices();
  std::size_t voice = 0;
  for (const auto& [name, text] : files) {
    EXPECT_EQ(name, score_file(voice + 1, voices[voice].global.ALGORITHM +
                                              1u));  // named for the voice's number and algorithm
    const std::string voice_name(voices[voice].name, kNameSize);
    EXPECT_NE(text.find("; Patch name is " + voice_name), std::string::npos)
        << name << " is not the score of " << voice_name;
    ++voice;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
      ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << name << " byte " << at;
    }
    EXPECT_EQ(text.substr(text.size() - 3), "e\r\n") << name;
  }
}

TEST(Run, ScoreIsByteForByteTheHandWrittenOne) {
  if (std::string(DX7SCO_CONTACT) != "dx7sco@example.org") {
    GTEST_SKIP() << "the fixture credits the default contact address";
  }
  // Voice 1: GLASSHARP2 on algorithm 5, LFO speed 34, feedback 6, operator 1
  // sounding, the other operators all zero.
  Bytes bank = demo_bank();
  unsigned char* voice = bank.data() + kHeaderSize;
  std::memset(voice, 0, kVoiceSize);
  const unsigned char op1[kOperatorSize] = {95, 29, 20, 50,         99,     95, 0,      0, 0,
                                            0,  0,  0,  3 | 7 << 3, 2 << 2, 99, 1 << 1, 0};
  std::memcpy(voice + 5 * kOperatorSize, op1, sizeof op1);
  voice[kGlobalsOffset + 8] = 4;    // algorithm 5
  voice[kGlobalsOffset + 9] = 6;    // feedback
  voice[kGlobalsOffset + 10] = 34;  // LFO speed
  std::memcpy(voice + kNameOffset, "GLASSHARP2", kNameSize);

  const Files files = convert(bank);
  ASSERT_EQ(files.count("patch01ALG05.sco"), 1u);
  EXPECT_EQ(files.at("patch01ALG05.sco"), read_file(FIXTURES "/patch01ALG05.sco"));
}

TEST(Run, HeaderlessBankConvertsAsTheSameVoicesBehindAHeader) {
  const Bytes bank = random_bank(2);
  const Bytes voices(bank.begin() + kHeaderSize, bank.begin() + kHeaderSize + kVoiceDataSize);
  ASSERT_NE(voices[0], kSysexStart);
  EXPECT_EQ(convert(voices), convert(bank));
}

}  // namespace
