// voices.csv read back by a CSV reader made for the job, Python's csv
// module: every field comes back as it was written, whatever it holds; and
// bank paths as the pages and the manifest show them.
#include "html/voices_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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
