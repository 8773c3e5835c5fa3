// voices.csv read back by a CSV reader made for the job, Python's csv
// module: every field comes back as it was written, whatever it holds.
#include "html/voices_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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
  std::string expected = "0 6 bank|name\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    expected += std::to_string(i + 1) + " 6 banks/a, b.syx|" + names[i] + "\n";
  }
  EXPECT_EQ(read.output, expected);
}

}  // namespace
