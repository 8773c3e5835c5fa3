// The command line, through the built converter: output folders, many
// banks in one call, the voice list, help, version and usage errors.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "examples/bank_maker.h"
#include "run_helpers.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, std::string>;

// `scores` as they stand in `folder`.
Files inside(const std::string& folder, const Files& scores) {
  Files moved;
  for (const auto& [name, text] : scores) moved[folder + name] = text;
  return moved;
}

Bytes join_banks(std::initializer_list<Bytes> banks) {
  Bytes joined;
  for (const Bytes& bank : banks) joined.insert(joined.end(), bank.begin(), bank.end());
  return joined;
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
    inputs = list_tree(dir.path());
  }
  // What the folder holds besides the banks.
  Files written() const {
    Files files = list_tree(dir.path());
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

TEST(CommandLine, TreeGivesEveryBankTheFolderOfItsPath) {
  const Files brass = scores_of(random_bank(11));
  const Files strings = scores_of(random_bank(12));
  auto both = [](Files a, const Files& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const struct {
    std::vector<std::string> args;  // "@" stands for the folder's absolute path
    std::function<Files(const std::string& absolute)> written;
  } cases[] = {
      // One bank alone still gets a folder of its own, beside it.
      {{"-t", "banks/brass.syx"},
       [&](const std::string&) { return inside("banks/brass/", brass); }},
      {{"--tree", "-d", "out", "banks/brass.syx", "banks/strings.SYX"},
       [&](const std::string&) {
         return both(inside("out/banks/brass/", brass), inside("out/banks/strings/", strings));
       }},
      // Banks of the same name in different folders never share one.
      {{"-t", "-d", "out", "banks/brass.syx", "other/brass.syx"},
       [&](const std::string&) {
         return both(inside("out/banks/brass/", brass), inside("out/other/brass/", strings));
       }},
      // Empty, "." and ".." components are dropped: nothing lands outside out/.
      {{"-t", "-d", "out", "./banks//brass.syx"},
       [&](const std::string&) { return inside("out/banks/brass/", brass); }},
      {{"-t", "-d", "out", "other/../banks/brass.syx"},
       [&](const std::string&) { return inside("out/other/banks/brass/", brass); }},
      // So is a leading "/".
      {{"-t", "-d", "out", "@/banks/brass.syx"},
       [&](const std::string& absolute) {
         return inside("out" + absolute + "/banks/brass/", brass);
       }},
  };
  for (const auto& c : cases) {
    Banks banks;
    ASSERT_EQ(mkdir((banks.dir / "other").c_str(), 0755), 0);
    write_file(banks.dir / "other/brass.syx", banks.strings);
    banks.inputs = list_tree(banks.dir.path());
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg[0] == '@') arg.replace(0, 1, banks.dir.path());
    }
    SCOPED_TRACE(args.back());
    const RunResult run = run_dx7sco(banks.dir.path(), args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(banks.written() == c.written(banks.dir.path())) << "files differ";
  }
}

TEST(CommandLine, ABankThatFailsLeavesTheOthersConverted) {
  Banks banks;
  // A Yamaha message that ends inside its second voice.
  Bytes short_bank(200, 0);
  short_bank[0] = 0xF0;
  short_bank[1] = 0x43;
  write_file(banks.dir / "banks/short.syx", short_bank);
  banks.inputs = list_tree(banks.dir.path());
  const RunResult run = run_dx7sco(banks.dir.path(), {"-d", "out", "banks/brass.syx", "missing.syx",
                                                      "banks/short.syx", "banks/strings.SYX"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Cannot open file missing.syx\n"
            "Bank banks/short.syx ends before voice 2 is complete\n");
  EXPECT_EQ(run.errors, "dx7sco: missing.syx: No such file or directory\n");
  Files expected = inside("out/brass/", scores_of(banks.brass));
  const Files strings = inside("out/strings/", scores_of(banks.strings));
  expected.insert(strings.begin(), strings.end());
  EXPECT_EQ(banks.written(), expected);
}

TEST(CommandLine, BanksThatWouldShareAFolderAreRefusedBeforeAnyIsWritten) {
  Banks banks;
  ASSERT_EQ(mkdir((banks.dir / "other").c_str(), 0755), 0);
  write_file(banks.dir / "other/brass.SYX", banks.strings);
  banks.inputs = list_tree(banks.dir.path());
  RunResult run = run_dx7sco(banks.dir.path(), {"-d", "out", "banks/brass.syx", "other/brass.SYX"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Banks banks/brass.syx and other/brass.SYX would share the folder out/brass (-t "
            "keeps their folders apart)\n");
  EXPECT_EQ(banks.written(), Files{});
  // With --tree, two paths to one bank.
  run = run_dx7sco(banks.dir.path(), {"-t", "banks/brass.syx", "./banks/brass.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Banks banks/brass.syx and ./banks/brass.syx would share the folder banks/brass\n");
  EXPECT_EQ(banks.written(), Files{});
}

TEST(CommandLine, BanksWhoseNamesCannotGiveAFolderAreRefused) {
  const Files brass = scores_of(random_bank(11));
  const struct {
    std::vector<std::string> args;
    std::string output;
    Files written;
  } cases[] = {
      // "..syx" and "...syx" would give the folders "." and "..": the scores
      // would land in top/deep/ itself and in top/.
      {{"-d", "top/deep", "banks/..syx", "banks/...syx", "banks/brass.syx"},
       "Bank banks/..syx cannot name a folder\nBank banks/...syx cannot name a folder\n",
       inside("top/deep/brass/", brass)},
      // The same into the current folder, and a path that names no file at all.
      {{"banks/brass.syx", "banks/..syx", "banks/"},
       "Bank banks/..syx cannot name a folder\nBank banks/ cannot name a folder\n",
       inside("brass/", brass)},
      // With --tree, even a bank alone goes into a folder of its own.
      {{"-t", "-d", "top/deep", "banks/...syx"}, "Bank banks/...syx cannot name a folder\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    Banks banks;
    write_file(banks.dir / "banks/..syx", banks.strings);
    write_file(banks.dir / "banks/...syx", banks.strings);
    banks.inputs = list_tree(banks.dir.path());
    const RunResult run = run_dx7sco(banks.dir.path(), c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(banks.written(), c.written);
  }
  // A listing writes nothing: there, any name will do.
  Banks banks;
  write_file(banks.dir / "banks/..syx", banks.brass);
  const RunResult run = run_dx7sco(banks.dir.path(), {"--list", "banks/..syx", "banks/brass.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find("banks/..syx:\npatch01ALG"), 0u) << run.output;
}

TEST(CommandLine, ABankThatFailsTakesAwayTheFoldersMadeForIt) {
  const std::string too_long(300, 'x');  // longer than a file name may be
  const std::string brass = scores_of(random_bank(11)).begin()->first;  // its voice 1's
  const std::string strings = scores_of(random_bank(12)).begin()->first;
  const struct {
    const char* what;
    std::vector<std::string> args;
    rlim_t file_size_limit;
    std::string output;
    std::string errors;  // why, as the system says it
  } cases[] = {
      {"every score over the file-size limit, three folders deep",
       {"-d", "new/a/b", "banks/brass.syx"},
       1000,
       "Couldn't write new/a/b/" + brass + "\n",
       "dx7sco: new/a/b/" + brass + ": File too large\n"},
      // The first bank's run makes out/ and takes it away again; the second's too.
      {"two banks, both over the limit",
       {"-d", "out", "banks/brass.syx", "banks/strings.SYX"},
       1000,
       "Couldn't write out/brass/" + brass + "\nCouldn't write out/strings/" + strings + "\n",
       "dx7sco: out/brass/" + brass + ": File too large\ndx7sco: out/strings/" + strings +
           ": File too large\n"},
      // new/ and new/x/ are made before the last folder turns out impossible.
      {"a folder name too long",
       {"-d", "new/x/" + too_long, "banks/brass.syx"},
       RLIM_INFINITY,
       "Cannot create folder new/x/" + too_long + "\n",
       "dx7sco: new/x/" + too_long + ": File name too long\n"},
      // new/ is made, then the name too long in the middle is named.
      {"a folder name too long in the middle of the path",
       {"-d", "new/" + too_long + "/bank", "banks/brass.syx"},
       RLIM_INFINITY,
       "Cannot create folder new/" + too_long + "\n",
       "dx7sco: new/" + too_long + ": File name too long\n"},
      // banks/ was there before: only what the run made goes.
      {"inside a folder that was there",
       {"-d", "banks/new", "banks/brass.syx"},
       1000,
       "Couldn't write banks/new/" + brass + "\n",
       "dx7sco: banks/new/" + brass + ": File too large\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Banks banks;
    const RunResult run = run_dx7sco(banks.dir.path(), c.args, c.file_size_limit);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(banks.written(), Files{});
    EXPECT_EQ(list_dir(banks.dir.path()).size(), 2u) << "banks/ and -odd.syx only";
  }
}

TEST(CommandLine, EveryFailureSaysWhyOnStandardError) {
  const std::string brass = "out/" + scores_of(random_bank(11)).begin()->first;  // its voice 1's
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string output;  // the failure, as ever
    std::string errors;  // and why
  } cases[] = {
      {"a bank that is not there",
       {"missing.syx"},
       "Cannot open file missing.syx\n",
       "dx7sco: missing.syx: No such file or directory\n"},
      // A folder given as the bank is most likely its banks' folder.
      {"a folder as the bank",
       {"banks"},
       "Cannot read file banks\n",
       "dx7sco: banks: Is a directory; did you mean banks/*.syx?\n"},
      {"a folder with its slash as the bank",
       {"banks/"},
       "Cannot read file banks/\n",
       "dx7sco: banks/: Is a directory; did you mean banks/*.syx?\n"},
      {"a file where the folder should be",
       {"-d", "-odd.syx", "banks/brass.syx"},
       "Cannot create folder -odd.syx\n",
       "dx7sco: -odd.syx: Not a directory\n"},
      {"a file on the folder's path",
       {"-d", "-odd.syx/new", "banks/brass.syx"},
       "Cannot create folder -odd.syx/new\n",
       "dx7sco: -odd.syx/new: Not a directory\n"},
      // The folder that failed is named, not the deepest of the path.
      {"a file two deep on the folder's path",
       {"-d", "-odd.syx/new/bank", "banks/brass.syx"},
       "Cannot create folder -odd.syx/new\n",
       "dx7sco: -odd.syx/new: Not a directory\n"},
      // out/ is made before the run, with a folder at the score's name.
      {"a folder at a score's name",
       {"-d", "out", "banks/brass.syx"},
       "Couldn't write " + brass + "\n",
       "dx7sco: " + brass + ": Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Banks banks;
    ASSERT_EQ(mkdir((banks.dir / "out").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((banks.dir / brass).c_str(), 0755), 0);
    banks.inputs = list_tree(banks.dir.path());
    const RunResult run = run_dx7sco(banks.dir.path(), c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(banks.written(), Files{});
  }
  // A folder the run may not write into: read-only for the user, or, where
  // the user may write anywhere (root), on a file system mounted read-only.
  Banks banks;
  const std::string ro = banks.dir / "ro";
  ASSERT_EQ(mkdir(ro.c_str(), 0555), 0);
  const bool root = geteuid() == 0;
  if (root && mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a read-only tmpfs here: " << std::strerror(errno);
  }
  const RunResult run = run_dx7sco(banks.dir.path(), {"-d", "ro", "banks/brass.syx"});
  if (root) (void)umount(ro.c_str());
  const std::string score = "ro/" + scores_of(random_bank(11)).begin()->first;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Couldn't open " + score + "\n");
  EXPECT_EQ(run.errors,
            "dx7sco: " + score + (root ? ": Read-only file system\n" : ": Permission denied\n"));
}

TEST(CommandLine, SaysWhenAFolderKeepsScoresOfAnotherConversion) {
  const Bytes a = random_bank(21);
  const Bytes b = random_bank(22);
  const Files a_scores = scores_of(a);
  const Files b_scores = scores_of(b);
  // The warning for the scores of `earlier` left beside those of `later`,
  // or for their documents.
  auto left = [](const Files& earlier, const Files& later, bool documents = false) {
    std::size_t count = 0;
    std::string first;
    for (const auto& [name, text] : earlier) {
      if (later.count(name) != 0) continue;
      if (count++ == 0) first = documents ? name.substr(0, name.size() - 4) + ".csd" : name;
    }
    return "dx7sco: out: " + std::to_string(count) + (documents ? " documents" : " scores") +
           " from another conversion left in place, such as " + first + "\n";
  };
  Bytes a_and_more = a;  // 40 voices
  for (std::size_t v = 0; v < 8; ++v) {
    const Bytes voice = make_single_voice_dump(random_voices(23)[v]);
    a_and_more.insert(a_and_more.end(), voice.begin(), voice.end());
  }
  const struct {
    const char* what;
    Bytes earlier;  // converted into out/ first, with `earlier_args`
    std::vector<std::string> earlier_args;
    std::vector<std::string> args;  // then bank.syx, holding b
    std::string errors;
  } cases[] = {
      {"another bank's scores", a, {}, {}, left(a_scores, b_scores)},
      // Its own scores of an earlier run are replaced, not left.
      {"the same bank's scores", b, {}, {}, ""},
      // Only the numbers being written count: patch33 to patch40 are not.
      {"a longer file's scores", a_and_more, {}, {}, left(a_scores, b_scores)},
      {"another bank's documents", a, {"--csd"}, {"--csd"}, left(a_scores, b_scores, true)},
      // Scores do not mix with documents, nor do files of other names.
      {"scores, then documents", a, {}, {"--csd"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "earlier.syx", c.earlier);
    write_file(dir / "bank.syx", b);
    std::vector<std::string> args = c.earlier_args;
    args.insert(args.end(), {"-d", "out", "earlier.syx"});
    ASSERT_EQ(run_dx7sco(dir.path(), args).status, 0);
    for (const char* other : {"patch01ALG01.sco.bak", "patchALG01.sco", "patch01.sco", "notes"}) {
      write_file(dir / ("out/" + std::string(other)), {'x'});
    }
    const Files before = list_dir(dir / "out");
    args = c.args;
    args.insert(args.end(), {"-d", "out", "bank.syx"});
    const RunResult run = run_dx7sco(dir.path(), args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.errors);
    // Nothing else changes: the files of bank.syx are written, and every
    // other file that was there stays as it was.
    const bool csd = !c.args.empty();
    Files after = list_dir(dir / "out");
    Files kept = before;
    for (const auto& [score, text] : b_scores) {
      const std::string name = csd ? score.substr(0, score.size() - 4) + ".csd" : score;
      EXPECT_EQ(after.count(name), 1u) << name;
      if (!csd) {
        EXPECT_TRUE(after[name] == text) << name;
      }
      after.erase(name);
      kept.erase(name);
    }
    EXPECT_TRUE(after == kept) << "the other files changed";
  }
  // A file of 128 voices writes patch001 to patch128: the two-digit names
  // of an earlier bank are another conversion's, whatever their algorithms.
  TempDir dir;
  write_file(dir / "a.syx", a);
  write_file(dir / "four.syx", join_banks({b, b, b, b}));
  ASSERT_EQ(run_dx7sco(dir.path(), {"a.syx"}).status, 0);
  const RunResult run = run_dx7sco(dir.path(), {"four.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "dx7sco: .: 32 scores from another conversion left in place, such as " +
                            a_scores.begin()->first + "\n");
  EXPECT_EQ(list_dir(dir.path()).size(), 2u + 32u + 128u);
}

// The listing line of voice `v` (0..) of a bank on `algorithm` named `name`.
std::string listed(int v, int algorithm, const std::string& name) {
  const std::string score =
      score_file(static_cast<std::size_t>(v + 1), static_cast<unsigned>(algorithm));
  char line[64];
  std::snprintf(line, sizeof line, "%-18s %3d  %s\n", score.c_str(), algorithm, name.c_str());
  return line;
}

TEST(CommandLine, ListsTheVoicesAndWritesNothing) {
  bank_voices voices = random_voices(13);
  std::memcpy(voices[2].name, "TAB\tBELL\x7F\n", kNameSize);
  std::memcpy(voices[3].name, "SHORT\0NAME", kNameSize);
  std::memcpy(voices[4].name,
              "\xff\xff"
              "FILLED\xff\xff",
              kNameSize);
  Banks banks;
  write_file(banks.dir / "banks/odd.syx", make_dump(voices));
  banks.inputs = list_tree(banks.dir.path());

  std::string odd;
  for (std::size_t v = 0; v < voices.size(); ++v) {
    const std::string name = v == 2   ? "TAB?BELL??"
                             : v == 3 ? "SHORT"
                             : v == 4 ? "??FILLED??"
                                      : std::string(voices[v].name, kNameSize);
    odd += listed(static_cast<int>(v), voices[v].global.ALGORITHM + 1, name);
  }
  RunResult run = run_dx7sco(banks.dir.path(), {"--list", "banks/odd.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, odd);

  // Several banks: each block opens with its path; a failing bank says so
  // on standard error, so that the listing stays clean, and gets no block,
  // as with ls or head.
  run = run_dx7sco(banks.dir.path(), {"--list", "-d", "out", "banks/odd.syx", "missing.syx",
                                      "banks/brass.syx", "banks", "banks/odd.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "banks/odd.syx:\n" + odd + "banks/brass.syx:\n" +
                            run_dx7sco(banks.dir.path(), {"--list", "banks/brass.syx"}).output +
                            "banks/odd.syx:\n" + odd);
  EXPECT_EQ(run.errors,
            "dx7sco: Cannot open file missing.syx\n"
            "dx7sco: missing.syx: No such file or directory\n"
            "dx7sco: Cannot read file banks\n"
            "dx7sco: banks: Is a directory; did you mean banks/*.syx?\n");
  EXPECT_EQ(banks.written(), Files{});
  // With --csd too: a voice that names an algorithm past 32 is listed under
  // its name, and warned of.
  bank_voices past_32 = voices;
  past_32[6].global.ALGORITHM = 32;
  write_file(banks.dir / "banks/past.syx", make_dump(past_32));
  run = run_dx7sco(banks.dir.path(), {"--list", "--csd", "banks/past.syx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("\npatch07ALG33.csd    33  "), std::string::npos) << run.output;
  EXPECT_EQ(run.errors,
            "dx7sco: banks/past.syx: voice 7 names algorithm 33; it plays on algorithm 1, as the "
            "instrument reads the byte's low 5 bits\n");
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
  // --orc --number 20000 and 101 banks: the last bank's reach 30000, the mix's
  std::vector<std::string> past_the_mix = {"--orc", "--number", "20000"};
  past_the_mix.insert(past_the_mix.end(), 101, "banks/brass.syx");
  const std::vector<std::string> cases[] = {
      {},                                         // nothing at all: no bank
      {"--bogus", "banks/brass.syx"},             // an unknown option
      {"-q", "banks/brass.syx"},                  // an unknown short option
      {"banks/brass.syx", "-d"},                  // -d without its folder
      {"-d", "out"},                              // an option, but no bank
      {"--list"},                                 // the same
      {"--"},                                     // the end of options, but no bank
      {"--csd=x", "banks/brass.syx"},             // an argument to an option that takes none
      {"banks/brass.syx", "--directory"},         // a long option without its folder
      {"--csd", "--wav", "banks/brass.syx"},      // documents or sound, not both
      {"--wav", "-j", "0", "banks/brass.syx"},    // no render at all
      {"--wav", "-j", "4x", "banks/brass.syx"},   // not a number
      {"--wav", "--jobs=-1", "banks/brass.syx"},  // nor this
      {"-j", "4", "banks/brass.syx"},             // renders, but nothing to render
      {"--float", "banks/brass.syx"},             // a sample format for no sound
      {"--csd", "--orc", "banks/brass.syx"},      // documents or an orchestra, not both
      {"--orc", "--wav", "banks/brass.syx"},      // an orchestra or sound, not both
      {"--html", "--wav", "banks/brass.syx"},     // pages or WAV files, not both
      {"--html", "--list", "banks/brass.syx"},    // pages are written; a listing writes nothing
      {"--html", "--float", "banks/brass.syx"},   // the pages' sound is 24-bit
      {"--drop", "banks/brass.syx"},              // taken out of no pages
      {"--html", "--drop", "-j", "2", "banks/brass.syx"},  // taking out renders nothing
      {"--orc", "--number", "0", "banks/brass.syx"},       // instruments count from 1
      {"--orc", "--number", "20001", "banks/brass.syx"},   // past the largest first number
      {"--orc", "--number=5x", "banks/brass.syx"},         // not a number
      {"--orc", "--number", " 5", "banks/brass.syx"},      // nor a blank before one
      {"--orc", "--number", "+5", "banks/brass.syx"},      // nor a sign
      {"-d", "", "banks/brass.syx"},                       // a folder with no name
      {"--number", "5", "banks/brass.syx"},                // numbers for no orchestra
      past_the_mix,
      {"--midi", "s.mid", "--rate", "22050", "banks/brass.syx"},   // not a rate a song renders at
      {"--midi", "s.mid", "--voice", "33", "banks/brass.syx"},     // a bank has 32
      {"--voice", "2", "banks/brass.syx"},                         // a song's voice, and no song
      {"--midi", "s.mid", "--set", "bend=13", "banks/brass.syx"},  // past its range
      {"--midi", "s.mid", "--set", "wheel=99,1", "banks/brass.syx"},  // R,P,A,E cut short
      {"--midi", "s.mid", "--set", "tempo=1", "banks/brass.syx"},     // no such setting
      {"--midi", "s.mid", "--set", "mono", "banks/brass.syx"},        // no value
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(no argument)" : args[0]);
    Banks banks;
    const RunResult run = run_dx7sco(banks.dir.path(), args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    // One line that says what is wrong, named for the tool however it was
    // started (here by its whole path), and where to look.
    const std::size_t end = run.errors.find('\n');
    ASSERT_NE(end, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.rfind("dx7sco: ", 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.substr(end + 1), "Try 'dx7sco --help'.\n");
    EXPECT_EQ(banks.written(), Files{});
  }
}

}  // namespace
