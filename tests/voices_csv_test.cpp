// voices.csv read back by a CSV reader made for the job, Python's csv
// module: every field comes back as it was written, whatever it holds; and
// bank paths as the pages and the manifest show them.
#include "html/voices_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "html/bank_manifest.h"
#include "html/page_text.h"
#include "run_helpers.h"

namespace {

TEST(VoicesCsv, ReadsBackThroughACsvReaderFieldForField) {
  const std::vector<std::string> names = {
      "BRASS   1",   // plain
      "\"PIPE\" 1",  // quotes
      "A,B",         // a comma
      "IT'S",        // an apostrophe, which needs no quotes
      "\"",          // a lone quote
  };
  std::vector<BankEntry> banks = {{"banks/a, b.syx", "a_b/index.html", "a__b.orc"}};
  std::vector<VoiceEntry> voices;
  for (std::size_t i = 0; i < names.size(); ++i) {
    VoiceEntry v{};
    v.bank = 0;
    v.number = i + 1;
    v.name = names[i];
    v.algorithm = 1;
    v.same_as = VoiceEntry::kUnique;
    v.sounds_as = VoiceEntry::kUnique;
    voices.push_back(v);
  }
  std::string csv;
  write_voices_csv(csv, banks, voices);
  TempDir dir;
  std::ofstream(dir / "voices.csv", std::ios::binary) << csv;
  // A line a row: its number, its number of fields, its bank and its name.
  const RunResult read = run_program(
      dir.path(), {"python3", "-c",
                   "import csv\n"
                   "for r, row in enumerate(csv.reader(open('voices.csv', newline=''))):\n"
                   "    print(r, len(row), row[0] + '|' + row[2])\n"});
  if (read.status != 0 && read.output.empty()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(read.status, 0) << read.errors;
  std::string expected = "0 7 bank|name\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    expected += std::to_string(i + 1) + " 7 banks/a, b.syx|" + names[i] + "\n";
  }
  EXPECT_EQ(read.output, expected);
}

// A bank's path is shown as printable UTF-8 whatever its bytes: what is
// valid stays, each byte of what is not, and each control, is '?'.
TEST(PageText, BankPathsShowAsPrintableUtf8) {
  const struct {
    const char* what;
    std::string path;
    std::string shown;
  } cases[] = {
      {"plain", "banks/a #1.syx", "banks/a #1.syx"},
      {"UTF-8 kept", "caf\xC3\xA9/\xE2\x82\xAC\xF0\x9F\x8E\xB9.syx",
       "caf\xC3\xA9/\xE2\x82\xAC\xF0\x9F\x8E\xB9.syx"},
      {"Latin-1 0xE9", "caf\xE9.syx", "caf?.syx"},
      {"0xFF", "\xFF\xFE.syx", "??.syx"},
      {"C0 controls",
       "a\x01"
       "b\x1B[31mc\td.syx",
       "a?b?[31mc?d.syx"},
      {"DEL and a C1 control", "a\x7F\xC2\x85.syx", "a??.syx"},
      {"an overlong '/'", "a\xC0\xAF.syx", "a??.syx"},
      {"a surrogate", "a\xED\xA0\x80.syx", "a???.syx"},
      {"past U+10FFFF", "a\xF4\x90\x80\x80.syx", "a????.syx"},
      {"cut short at the end", "a\xE2\x82", "a??"},
      {"a lead byte before a plain one",
       "\xC3"
       "A.syx",
       "?A.syx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown_path(c.path), c.shown) << c.what;
  }
}

}  // namespace

namespace {

// A bank's manifest (bank.tsv) reads back as it was written, the fields a
// later run compares and the index shows; one cut short, of another
// format or with a field that is no number is refused with nothing read.
TEST(BankManifest, ReadsBackWhatItWroteAndRefusesWhatIsNotWhole) {
  BankEntry bank{"banks/odd\tname.syx", "",
                 "odd_name.orc",        0x0123456789abcdefull,
                 1798959485322392439ll, "dx7sco 1.1.0"};
  std::vector<VoiceEntry> voices(2);
  for (std::size_t i = 0; i < voices.size(); ++i) {
    VoiceEntry& v = voices[i];
    v.number = i + 1;
    v.name = i == 0 ? "BRASS   1 " : "A,\"B\"";
    v.algorithm = 32;
    v.feedback = 7;
    v.hash = 0xfedcba9876543210ull + i;
    v.samples_hash = 42 + i;
    v.seconds = 27.123456789;
    v.score_file = "patch0" + std::to_string(i + 1) + "ALG32.sco";
    v.instrument = "odd_name_0" + std::to_string(i + 1);
    v.instrument_number = 101 + static_cast<int>(i);
    v.sound_file = "patch0" + std::to_string(i + 1) + "ALG32.ogg";
  }
  std::string text;
  write_bank_manifest(text, bank, voices.data(), voices.size());
  BankEntry read{};
  std::vector<VoiceEntry> back;
  ASSERT_TRUE(read_bank_manifest(text, 3, read, back)) << text;
  EXPECT_EQ(read.path, "banks/odd?name.syx");  // a tab would split its line
  EXPECT_EQ(read.orchestra, bank.orchestra);
  EXPECT_EQ(read.bytes_hash, bank.bytes_hash);
  EXPECT_EQ(read.added, bank.added);
  EXPECT_EQ(read.program, bank.program);
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].bank, 3u);
    EXPECT_EQ(back[i].number, voices[i].number);
    EXPECT_EQ(back[i].name, voices[i].name);
    EXPECT_EQ(back[i].algorithm, 32);
    EXPECT_EQ(back[i].feedback, 7u);
    EXPECT_EQ(back[i].hash, voices[i].hash);
    EXPECT_EQ(back[i].samples_hash, voices[i].samples_hash);
    EXPECT_EQ(back[i].seconds, voices[i].seconds);  // exactly: written to round trip
    EXPECT_EQ(back[i].score_file, voices[i].score_file);
    EXPECT_EQ(back[i].instrument, voices[i].instrument);
    EXPECT_EQ(back[i].instrument_number, voices[i].instrument_number);
    EXPECT_EQ(back[i].sound_file, voices[i].sound_file);
    EXPECT_EQ(back[i].same_as, VoiceEntry::kUnique);
  }
  const std::string second_voice = "\n2\t";
  const struct {
    const char* what;
    std::string text;
  } refused[] = {
      {"cut short in its last line", text.substr(0, text.size() - 1)},
      {"cut short in a voice's line", text.substr(0, text.find(second_voice) + 4)},
      {"another format", "dx7sco-pages 2" + text.substr(text.find('\n'))},
      {"a hash that is no number",
       std::string(text).replace(text.find("0123456789abcdef"), 1, "x")},
      {"a field too many", std::string(text).insert(text.size() - 1, "\textra")},
      {"nothing", ""},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    std::vector<VoiceEntry> none;
    EXPECT_FALSE(read_bank_manifest(r.text, 0, read, none));
    EXPECT_TRUE(none.empty());
  }
}

}  // namespace
