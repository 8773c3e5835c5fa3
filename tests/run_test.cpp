// The built converter, run as a user runs it, in a temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    char expected[64];
    std::snprintf(expected, sizeof expected, "patch%02zuALG%02u.sco", voice + 1,
                  voices[voice].global.ALGORITHM + 1u);
    EXPECT_EQ(name, expected);  // named for the voice's number and algorithm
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

// `size` bytes that open as a Yamaha message does, F0 43, then zeros.
Bytes yamaha(std::size_t size) {
  Bytes bytes(size, 0);
  if (size > 0) bytes[0] = kSysexStart;
  if (size > 1) bytes[1] = 0x43;
  return bytes;
}

TEST(Run, RefusesWhatItCannotConvertAndLeavesTheDirectoryAlone) {
  const struct {
    std::vector<std::string> args;
    Bytes bank;  // written as bank.syx
    const char* output;
  } cases[] = {
      // No argument at all.
      {{}, {}, "Cannot open file (null)\n"},
      // A path that does not exist.
      {{"missing.syx"}, {}, "Cannot open file missing.syx\n"},
      // A directory opens but cannot be read.
      {{"."}, {}, "Cannot read file .\n"},
      // An empty file, and files that open like no dump, of any size up
      // to a bank's: no DX7 dump is in them.
      {{"bank.syx"}, Bytes(0), "File bank.syx holds no DX7 voice dump\n"},
      {{"bank.syx"}, Bytes(1), "File bank.syx holds no DX7 voice dump\n"},
      {{"bank.syx"}, Bytes(133), "File bank.syx holds no DX7 voice dump\n"},
      {{"bank.syx"}, Bytes(4095), "File bank.syx holds no DX7 voice dump\n"},
      {{"bank.syx"}, Bytes(4101), "File bank.syx holds no DX7 voice dump\n"},
      {{"bank.syx"}, Bytes(4102), "File bank.syx holds no DX7 voice dump\n"},
      // A Yamaha message too short for the first voice, down to its first byte.
      {{"bank.syx"}, yamaha(1), "File bank.syx holds no DX7 voice dump\n"},
      {{"bank.syx"}, yamaha(2), "Bank bank.syx ends before voice 1 is complete\n"},
      {{"bank.syx"}, yamaha(5), "Bank bank.syx ends before voice 1 is complete\n"},
      {{"bank.syx"}, yamaha(6), "Bank bank.syx ends before voice 1 is complete\n"},
      {{"bank.syx"}, yamaha(133), "Bank bank.syx ends before voice 1 is complete\n"},
      // The header and exactly one voice.
      {{"bank.syx"}, yamaha(134), "Bank bank.syx ends before voice 2 is complete\n"},
      // One byte short of 32 voices behind the header.
      {{"bank.syx"}, yamaha(4101), "Bank bank.syx ends before voice 32 is complete\n"},
      // 4096 bytes that open like a dump are a dump cut short, not bare voices.
      {{"bank.syx"}, yamaha(4096), "Bank bank.syx ends before voice 32 is complete\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (!c.args.empty() && c.args[0] == "bank.syx") write_file(dir / "bank.syx", c.bank);
    write_file(dir / "patch01ALG01.sco", {'k', 'e', 'e', 'p'});
    const Files before = list_dir(dir.path());
    const RunResult run = run_dx7sco(dir.path(), c.args);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(list_dir(dir.path()), before) << c.output;
  }
}

}  // namespace
