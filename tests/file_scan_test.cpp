// Files as collections hold them, through the built converter: each case
// is checked against converting each of its dumps alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "bank/sysex.h"
#include "examples/bank_maker.h"
#include "run_helpers.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, std::string>;

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes first(const Bytes& bytes, std::size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

std::string hex(unsigned char byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// `scores` with every voice number moved on by `offset` and written with
// `width` digits: patch01ALG05.sco becomes patch33ALG05.sco for an offset
// of 32.
Files renumbered(const Files& scores, int offset, int width = 2) {
  static const std::regex kName(R"(patch(\d+)(ALG\d+\.sco))");
  Files moved;
  for (const auto& [name, text] : scores) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(name, match, kName)) << name;
    char number[16];
    std::snprintf(number, sizeof number, "%0*d", width, std::stoi(match[1]) + offset);
    moved["patch" + std::string(number) + match[2].str()] = text;
  }
  return moved;
}

// The scores each dump gives alone, numbered on from the dumps before it;
// past 99 voices in all, every number takes the digits of the largest.
Files expected_scores(std::initializer_list<Bytes> dumps) {
  std::vector<Files> alone;
  std::size_t voices = 0;
  for (const Bytes& dump : dumps) {
    alone.push_back(scores_of(dump));
    voices += alone.back().size();
  }
  const int width = voices > 99 ? static_cast<int>(std::to_string(voices).size()) : 2;
  Files expected;
  int offset = 0;
  for (const Files& scores : alone) {
    const Files moved = renumbered(scores, offset, width);
    expected.insert(moved.begin(), moved.end());
    offset += static_cast<int>(scores.size());
  }
  return expected;
}

TEST(FileScan, ConvertsEveryDumpOfAFileInOrder) {
  const Bytes a = random_bank(1);
  const Bytes b = random_bank(2);
  const Bytes voice = make_single_voice_dump(random_voices(3)[4]);
  // A message of another kind (an instrument's supplement data) and a bank
  // sent on MIDI channel 6.
  const Bytes foreign = {0xF0, 0x43, 0x00, 0x05, 0x00, 0x02, 0x11, 0x22, 0x33, 0x7E, 0xF7};
  Bytes b_channel_6 = b;
  b_channel_6[2] = 0x05;
  Bytes bad_checksum = a;
  bad_checksum[kBankSize] ^= 0x01;
  // A Yamaha header of a format unknown here.
  Bytes no_header = a;
  std::fill(no_header.begin() + 3, no_header.begin() + kHeaderSize, 0);

  const struct {
    const char* what;
    Bytes file;
    Files scores;
    std::string warnings;
  } cases[] = {
      {"a bank behind a foreign message", join({foreign, a}), expected_scores({a}), ""},
      {"two banks, the second on channel 6", join({a, b_channel_6}), expected_scores({a, b}), ""},
      {"bank, single voice, bank", join({a, voice, b}), expected_scores({a, voice, b}), ""},
      // 99 voices keep two digits; 100 take three, patch001 to patch100.
      {"three banks and three single voices", join({a, b, a, voice, voice, voice}),
       expected_scores({a, b, a, voice, voice, voice}), ""},
      {"three banks and four single voices", join({a, b, a, voice, voice, voice, voice}),
       expected_scores({a, b, a, voice, voice, voice, voice}), ""},
      {"a bank with a wrong checksum", bad_checksum, expected_scores({a}),
       "dx7sco: bank.syx: bank at byte 0 has checksum 0x" + hex(bad_checksum[kBankSize]) +
           ", its data 0x" + hex(a[kBankSize]) + "\n"},
      {"a bank without its F7", first(a, a.size() - 1), expected_scores({a}),
       "dx7sco: bank.syx: bank at byte 0 does not end with F7\n"},
      {"a single voice without checksum and F7, then a bank", join({first(voice, 161), a}),
       expected_scores({voice, a}),
       "dx7sco: bank.syx: single voice at byte 0 has no checksum\n"
       "dx7sco: bank.syx: single voice at byte 0 does not end with F7\n"},
      {"a bank behind a Yamaha header that is not a DX7 header", no_header, expected_scores({a}),
       "dx7sco: bank.syx: no DX7 header found; read as a bank from byte 6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "bank.syx", c.file);
    const RunResult run = run_dx7sco(dir.path(), {"bank.syx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.warnings);
    Files files = list_dir(dir.path());
    files.erase("bank.syx");
    EXPECT_EQ(files, c.scores);
  }
}

TEST(FileScan, ASingleVoiceGivesTheScoreItGivesInsideABank) {
  const bank_voices voices = random_voices(4);
  const Files in_bank = scores_of(make_dump(voices));
  for (const std::size_t v : {0u, 13u, 31u}) {
    const Files alone = scores_of(make_single_voice_dump(voices[v]));
    ASSERT_EQ(alone.size(), 1u);
    const Files moved = renumbered(alone, static_cast<int>(v));
    ASSERT_EQ(in_bank.count(moved.begin()->first), 1u) << moved.begin()->first;
    EXPECT_EQ(moved.begin()->second, in_bank.at(moved.begin()->first)) << "voice " << v + 1;
  }
}

TEST(FileScan, ConvertsOnlyFilesThatHoldVoices) {
  const Bytes a = random_bank(9);
  const Bytes voices = first(Bytes(a.begin() + kHeaderSize, a.end()), kVoiceDataSize);
  std::string text;
  while (text.size() < 5000) text += "# Notes\nThese are not the voices of a DX7.\n";
  const std::string program = read_file(DX7SCO_BINARY).substr(0, 20000);
  std::mt19937 random(4096);
  Bytes noise(kVoiceDataSize);
  for (unsigned char& byte : noise) byte = static_cast<unsigned char>(random());
  Bytes unknown_header = a;  // F0 43, then a format byte of no DX7 dump
  unknown_header[3] = 0x7E;
  const struct {
    const char* what;
    Bytes file;
    int status;
    std::string output;
    std::string warnings;
  } cases[] = {
      {"a text file longer than a bank", Bytes(text.begin(), text.end()), 1,
       "File bank.syx holds no DX7 voice dump\n", ""},
      {"an executable", Bytes(program.begin(), program.end()), 1,
       "File bank.syx holds no DX7 voice dump\n", ""},
      // 4 KiB as a bank without its header is, but not of 7-bit data bytes.
      {"4096 random bytes", noise, 1, "File bank.syx holds no DX7 voice dump\n", ""},
      {"an empty file", {}, 1, "File bank.syx holds no DX7 voice dump\n", ""},
      {"the 4096 bytes of a bank's voices", voices, 0, "", ""},
      {"a Yamaha dump of a format unknown here", unknown_header, 0, "",
       "dx7sco: bank.syx: no DX7 header found; read as a bank from byte 6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "bank.syx", c.file);
    const RunResult run = run_dx7sco(dir.path(), {"bank.syx"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.warnings);
    Files files = list_dir(dir.path());
    files.erase("bank.syx");
    EXPECT_TRUE(files == (c.status == 0 ? scores_of(a) : Files{})) << files.size() << " files";
  }
}

TEST(FileScan, ConvertsEveryVoiceOfTheFullestFiles) {
  const bank_voices voices = random_voices(8);
  const Bytes bank = make_dump(voices);
  const Bytes voice = make_single_voice_dump(voices[0]);
  const Files in_bank = scores_of(bank);
  auto repeated = [](const Bytes& dump, std::size_t times) {
    Bytes bytes;
    for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), dump.begin(), dump.end());
    return bytes;
  };
  constexpr std::size_t kBanks = 255;
  const struct {
    const char* what;
    Bytes file;
    std::size_t singles;
  } cases[] = {
      {"255 banks and 12 single voices, every dump whole",
       join({repeated(bank, kBanks), repeated(voice, 12)}), 12},
      // The most voices 1 MiB can hold.
      {"255 banks and 15 single voices, none with checksum or F7",
       join({repeated(first(bank, kBankSize), kBanks),
             repeated(first(voice, kHeaderSize + kSingleVoiceSize), 15)}),
       15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.file.size(), kMaxFileSize);
    Files expected;
    const std::size_t count = kBanks * kVoiceCount + c.singles;
    for (std::size_t number = 1; number <= count; ++number) {
      const std::size_t v = number <= kBanks * kVoiceCount ? (number - 1) % kVoiceCount : 0;
      const unsigned algorithm = voices[v].global.ALGORITHM + 1u;
      expected[score_file(number, algorithm, 4)] = in_bank.at(score_file(v + 1, algorithm, 2));
    }
    TempDir dir;
    write_file(dir / "bank.syx", c.file);
    const RunResult run = run_dx7sco(dir.path(), {"-d", "o", "bank.syx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(list_dir(dir / "o") == expected) << "the scores differ";
  }
}

// `size` bytes that open as a Yamaha message does, F0 43, then zeros.
Bytes yamaha(std::size_t size) {
  Bytes bytes(size, 0);
  if (size > 0) bytes[0] = kSysexStart;
  if (size > 1) bytes[1] = 0x43;
  return bytes;
}

TEST(FileScan, RefusesWhatItCannotConvertAndLeavesTheFolderAlone) {
  const Bytes a = random_bank(5);
  const Bytes voice = make_single_voice_dump(random_voices(6)[0]);
  const struct {
    std::vector<std::string> args;
    Bytes bank;  // written as bank.syx when it is the argument
    std::string output;
  } cases[] = {
      // A path that does not exist.
      {{"missing.syx"}, {}, "Cannot open file missing.syx\n"},
      // A directory opens but cannot be read.
      {{"."}, {}, "Cannot read file .\n"},
      // A FIFO that no program writes to is read as empty, without waiting.
      {{"fifo"}, {}, "File fifo holds no DX7 voice dump\n"},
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
      // The second bank ends inside its voice 24, voice 56 of the file.
      {{"bank.syx"},
       join({a, first(a, kHeaderSize + 23 * kVoiceSize + 100)}),
       "Bank bank.syx ends before voice 56 is complete\n"},
      // Voice 33 is a single voice cut short.
      {{"bank.syx"},
       join({a, first(voice, 100)}),
       "Bank bank.syx ends before voice 33 is complete\n"},
      // A header and nothing after it.
      {{"bank.syx"}, first(a, kHeaderSize), "Bank bank.syx ends before voice 1 is complete\n"},
      // One byte over the limit, though it starts with a good bank.
      {{"bank.syx"},
       join({a, Bytes(kMaxFileSize + 1 - a.size(), 0)}),
       "Bank bank.syx is larger than 1048576 bytes\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (!c.args.empty() && c.args[0] == "bank.syx") write_file(dir / "bank.syx", c.bank);
    if (!c.args.empty() && c.args[0] == "fifo") {
      ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    }
    // A score of an earlier run stays as it is, and nothing is added.
    write_file(dir / "patch01ALG01.sco", {'k', 'e', 'e', 'p'});
    const Files before = list_dir(dir.path());
    const RunResult run = run_dx7sco(dir.path(), c.args);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(list_dir(dir.path()), before) << c.output;
  }
}

}  // namespace
