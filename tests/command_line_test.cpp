// The command line, through the built converter: output folders, many
// banks in one call, the voice list, help, version and usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "examples/bank_maker.h"
#include "run_helpers.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, std::string>;

// Every file below `dir`, by path relative to it.
Files tree(const std::string& dir, const std::string& prefix = "") {
  Files files;
  for (const auto& [name, text] : list_dir(dir)) {
    if (text == "<dir>") {
      const Files inner = tree(dir + "/" + name, prefix + name + "/");
      files.insert(inner.begin(), inner.end());
    } else {
      files[prefix + name] = text;
    }
  }
  return files;
}

// `scores` as they stand in `folder`.
Files inside(const std::string& folder, const Files& scores) {
  Files moved;
  for (const auto& [name, text] : scores) moved[folder + name] = text;
  return moved;
}

// A folder holding banks/brass.syx, banks/strings.SYX and -odd.syx.
struct Banks {
  TempDir dir;
  Bytes brass = random_bank(11);
  Bytes strings = random_bank(12);
  Files inputs;
  Banks() {
    if (mkdir((dir / "banks").c_str(), 0755) != 0) throw std::runtime_error("mkdir failed");
    write_file(dir / "banks/brass.syx", brass);
    write_file(dir / "banks/strings.SYX", strings);
    write_file(dir / "-odd.syx", brass);
    inputs = tree(dir.path());
  }
  // What the folder holds besides the banks.
  Files written() const {
    Files files = tree(dir.path());
    for (const auto& [name, text] : inputs) files.erase(name);
    return files;
  }
};

TEST(CommandLine, WritesWhereItIsTold) {
  const Files brass = scores_of(random_bank(11));
  const Files strings = scores_of(random_bank(12));
  auto both = [&](const std::string& folder) {
    Files files = inside(folder + "brass/", brass);
    const Files more = inside(folder + "strings/", strings);
    files.insert(more.begin(), more.end());
    return files;
  };
  const struct {
    std::vector<std::string> args;
    Files written;
  } cases[] = {
      {{"banks/brass.syx"}, brass},
      {{"-d", "out dir", "banks/brass.syx"}, inside("out dir/", brass)},
      {{"--directory=-x/a/b", "banks/brass.syx"}, inside("-x/a/b/", brass)},
      {{"--directory", "d/", "banks/brass.syx"}, inside("d/", brass)},
      {{"--", "-odd.syx"}, brass},
      // Several banks: a folder each, named after the bank.
      {{"banks/brass.syx", "banks/strings.SYX"}, both("")},
      {{"-d", "all", "banks/brass.syx", "banks/strings.SYX"}, both("all/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
    Banks banks;
    const RunResult run = run_dx7sco(banks.dir.path(), c.args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(banks.written(), c.written);
  }
}

TEST(CommandLine, ABankThatFailsLeavesTheOthersConverted) {
  Banks banks;
  write_file(banks.dir / "banks/short.syx", Bytes(200, 0));
  banks.inputs = tree(banks.dir.path());
  const RunResult run = run_dx7sco(banks.dir.path(), {"-d", "out", "banks/brass.syx", "missing.syx",
                                                      "banks/short.syx", "banks/strings.SYX"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Cannot open file missing.syx\n"
            "Bank banks/short.syx ends before voice 2 is complete\n");
  Files expected = inside("out/brass/", scores_of(banks.brass));
  const Files strings = inside("out/strings/", scores_of(banks.strings));
  expected.insert(strings.begin(), strings.end());
  EXPECT_EQ(banks.written(), expected);
}

TEST(CommandLine, BanksThatWouldShareAFolderAreRefusedBeforeAnyIsWritten) {
  Banks banks;
  ASSERT_EQ(mkdir((banks.dir / "other").c_str(), 0755), 0);
  write_file(banks.dir / "other/brass.SYX", banks.strings);
  banks.inputs = tree(banks.dir.path());
  const RunResult run =
      run_dx7sco(banks.dir.path(), {"-d", "out", "banks/brass.syx", "other/brass.SYX"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Banks banks/brass.syx and other/brass.SYX would share the folder out/brass\n");
  EXPECT_EQ(banks.written(), Files{});
}

// The listing line of voice `v` (0..) of a bank on `algorithm` named `name`.
std::string listed(int v, int algorithm, const std::string& name) {
  char score[32];
  std::snprintf(score, sizeof score, "patch%02dALG%02d.sco", v + 1, algorithm);
  char line[64];
  std::snprintf(line, sizeof line, "%-18s %3d  %s\n", score, algorithm, name.c_str());
  return line;
}

TEST(CommandLine, ListsTheVoicesAndWritesNothing) {
  bank_voices voices = random_voices(13);
  std::memcpy(voices[2].name, "TAB\tBELL\x7F\n", kNameSize);
  std::memcpy(voices[3].name, "SHORT\0NAME", kNameSize);
  Banks banks;
  write_file(banks.dir / "banks/odd.syx", make_dump(voices));
  banks.inputs = tree(banks.dir.path());

  std::string odd;
  for (std::size_t v = 0; v < voices.size(); ++v) {
    const std::string name = v == 2   ? "TAB?BELL??"
                             : v == 3 ? "SHORT"
                                      : std::string(voices[v].name, kNameSize);
    odd += listed(static_cast<int>(v), voices[v].global.ALGORITHM + 1, name);
  }
  RunResult run = run_dx7sco(banks.dir.path(), {"--list", "banks/odd.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, odd);

  // Several banks: each block opens with its path; a failing bank says so.
  run = run_dx7sco(banks.dir.path(),
                   {"--list", "-d", "out", "banks/odd.syx", "missing.syx", "banks/odd.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "banks/odd.syx:\n" + odd + "missing.syx:\nCannot open file missing.syx\n" +
                            "banks/odd.syx:\n" + odd);
  EXPECT_EQ(banks.written(), Files{});
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  RunResult run = run_dx7sco(dir.path(), {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("usage: dx7sco [-d DIR]", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("--directory"), std::string::npos);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run_dx7sco(dir.path(), {"-h"}).output, run.output);
  run = run_dx7sco(dir.path(), {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "dx7sco " DX7SCO_VERSION "\n");
}

TEST(CommandLine, UsageErrorsSayWhatIsWrongAndWriteNothing) {
  const std::vector<std::string> cases[] = {
      {"--bogus", "banks/brass.syx"},             // an unknown option
      {"-q", "banks/brass.syx"},                  // an unknown short option
      {"banks/brass.syx", "-d"},                  // -d without its folder
      {"-d", "out"},                              // an option, but no bank
      {"--list"},                                 // the same
      {"--"},                                     // the end of options, but no bank
      {"--csd", "--wav", "banks/brass.syx"},      // documents or sound, not both
      {"--wav", "-j", "0", "banks/brass.syx"},    // no render at all
      {"--wav", "-j", "4x", "banks/brass.syx"},   // not a number
      {"--wav", "--jobs=-1", "banks/brass.syx"},  // nor this
      {"-j", "4", "banks/brass.syx"},             // renders, but nothing to render
      {"--float", "banks/brass.syx"},             // a sample format for no sound
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Banks banks;
    const RunResult run = run_dx7sco(banks.dir.path(), args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    // One line that says what is wrong, then the usage.
    const std::size_t usage = run.errors.find("usage: dx7sco");
    ASSERT_NE(usage, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), usage - 1) << run.errors;
    EXPECT_EQ(banks.written(), Files{});
  }
}

}  // namespace
