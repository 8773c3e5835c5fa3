// A run either replaces every score or changes nothing: runs of the built
// converter over a folder that already holds the complete scores of an
// earlier run, with failures, obstacles and signals along the way.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "run_helpers.h"
#include "small_filesystem.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, std::string>;

// The bank a run converts, and an earlier one whose voices have the same
// algorithms, so that both give scores of the same names.
Bytes new_bank() {
  return demo_bank();
}
Bytes old_bank() {
  bank_voices voices = demo_voices();
  for (voice_fields& voice : voices) {
    voice.global.LFO_SPEED = 1;
    std::memcpy(voice.name, "EARLIER RU", kNameSize);
  }
  return make_dump(voices);
}

// The file name of score n (1..32) of the bank a run converts.
std::string score_name(int n) {
  return score_file(static_cast<std::size_t>(n),
                    demo_voices()[static_cast<std::size_t>(n - 1)].global.ALGORITHM + 1u);
}

// The same name as a regular expression.
std::string score_pattern(int n) {
  std::string name = score_name(n);
  return name.insert(name.find('.'), "\\");
}

bool is_temp_file(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// A folder holding the bank and the complete scores of the earlier bank.
struct Folder {
  TempDir dir;
  Files old_scores = scores_of(old_bank());
  Files new_scores = scores_of(new_bank());
  Folder() {
    write_file(dir / "bank.syx", new_bank());
    for (const auto& [name, text] : old_scores) {
      write_file(dir / name, Bytes(text.begin(), text.end()));
    }
  }
  std::string path(const std::string& name) const { return dir / name; }
  // Every regular file but the bank; folders, links and FIFOs by kind.
  Files contents() const {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      const auto status = entry.symlink_status();
      if (std::filesystem::is_symlink(status))
        files[name] = "<link>";
      else if (std::filesystem::is_fifo(status))
        files[name] = "<fifo>";
      else if (std::filesystem::is_directory(status))
        files[name] = "<dir>";
      else
        files[name] = read_file(entry.path().string());
    }
    files.erase("bank.syx");
    return files;
  }
};

// LeakSanitizer cannot run under ptrace: a sanitized build is traced with
// leak checks off.
std::string without_leak_checks() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + std::string(options != nullptr ? options : "") + ":detect_leaks=0";
}

bool strace_installed() {
  return run_program("/", {"strace", "-V"}).status == 0;
}

// Whether a missing strace fails the cases that need it rather than
// skipping them: DX7SCO_REQUIRE_STRACE=1 (the CI test presets set it).
bool strace_required() {
  const char* required = std::getenv("DX7SCO_REQUIRE_STRACE");
  return required != nullptr && std::string(required) == "1";
}

// Runs the converter in the folder under strace with `filters` (trace and
// inject expressions), its own output kept apart from strace's.
RunResult run_traced(const Folder& folder, const std::vector<std::string>& filters,
                     const std::vector<std::string>& args = {"bank.syx"}) {
  std::vector<std::string> argv = {
      "strace", "-f", "-qq", "-o", "/dev/null", "-E", without_leak_checks()};
  for (const std::string& filter : filters) {
    argv.push_back("-e");
    argv.push_back(filter);
  }
  argv.push_back(DX7SCO_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(folder.dir.path(), argv);
}

// The 1-based number of the close() call, counted from the start of the
// process, that closes the temporary file of score `score` (1..32).
int close_call_of_score(int score) {
  Folder scratch;
  const std::string log = scratch.path("trace.log");
  const RunResult run =
      run_program(scratch.dir.path(), {"strace", "-qq", "-o", log, "-E", without_leak_checks(),
                                       "-e", "trace=openat,close", DX7SCO_BINARY, "bank.syx"});
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(read_file(log));
  const std::regex temp_open(R"(^openat\(.*\.tmp".* = (\d+)$)");
  const std::regex close_call(R"(^close\((\d+)\))");
  int closes = 0;
  int temps = 0;
  std::string temp_fd;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, temp_open) && ++temps == score) temp_fd = match[1];
    if (std::regex_search(line, match, close_call)) {
      ++closes;
      if (!temp_fd.empty() && match[1] == temp_fd) return closes;
    }
  }
  ADD_FAILURE() << "no close of temporary file " << score;
  return 0;
}

// Sends `signal_number` to the converter running in `dir`, found by its
// working folder, once its first temporary file is in `dir`/`inside`: it
// is then writing the scores, however long it took to start on a busy
// machine. Gives up after kSignalWaitSeconds.
std::thread signal_while_writing(const std::string& dir, int signal_number,
                                 const std::string& inside = "") {
  return std::thread([dir, signal_number, inside] {
    constexpr int kSignalWaitSeconds = 60;
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(kSignalWaitSeconds);
    const auto writing = [&] {
      std::error_code missing;  // until the run has made it
      for (const auto& entry : std::filesystem::directory_iterator(
               inside.empty() ? dir : dir + "/" + inside, missing)) {
        if (is_temp_file(entry.path().filename().string())) return true;
      }
      return false;
    };
    while (!writing()) {
      if (std::chrono::steady_clock::now() > give_up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string wanted = std::filesystem::canonical(dir).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string pid = entry.path().filename().string();
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code error;
      const auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (!error && cwd == wanted && name == "dx7sco") kill(std::stoi(pid), signal_number);
    }
  });
}

// The converter run on the folder's bank, as a user runs it.
RunResult plain_run(Folder& f) {
  return run_dx7sco(f.dir.path(), {"bank.syx"});
}

// A run slowed down to 50 ms a write, sent `signal_number` while it writes;
// with `into`, into that folder, which it makes.
std::function<RunResult(Folder&)> signalled(int signal_number, const std::string& into = "") {
  return [signal_number, into](Folder& f) {
    std::thread sender = signal_while_writing(f.dir.path(), signal_number, into);
    const std::vector<std::string> args = into.empty()
                                              ? std::vector<std::string>{"bank.syx"}
                                              : std::vector<std::string>{"-d", into, "bank.syx"};
    RunResult run = run_traced(f, {"trace=write", "inject=write:delay_enter=50000"}, args);
    sender.join();
    return run;
  };
}

std::size_t pages(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page;
}

// What the folder must hold after a run.
enum class After {
  kUnchanged,     // the earlier scores, byte for byte, and the obstacle
  kReplaced,      // the new scores; the obstacle's name holds its score
  kLinkKept,      // the new scores, and "kept" still holds the earlier score 9
  kFirstFourNew,  // a rename failed at score 5: scores 1 to 4 are new
};

// One run against an obstacle or a fault, and what it must leave.
struct SafetyCase {
  const char* what;
  bool needs_strace;                     // the fault is injected, or the run slowed, by strace
  std::function<void(Folder&)> prepare;  // puts an obstacle in place
  std::function<RunResult(Folder&)> run;
  int status;
  std::string output;  // a regular expression
  After after;
};

const std::vector<SafetyCase>& safety_cases() {
  static const std::vector<SafetyCase> cases = {
      {"each score is over the file-size limit", false, [](Folder&) {},
       [](Folder& f) { return run_dx7sco(f.dir.path(), {"bank.syx"}, 1000); }, 1,
       "Couldn't write " + score_pattern(1) + "\n", After::kUnchanged},
      {"a folder named like score 5", false,
       [](Folder& f) {
         ASSERT_EQ(unlink(f.path(score_name(5)).c_str()), 0);
         ASSERT_EQ(mkdir(f.path(score_name(5)).c_str(), 0755), 0);
       },
       plain_run, 1, "Couldn't write " + score_pattern(5) + "\n", After::kUnchanged},
      {"a symbolic link to the bank named like score 3", false,
       [](Folder& f) {
         ASSERT_EQ(unlink(f.path(score_name(3)).c_str()), 0);
         ASSERT_EQ(symlink("bank.syx", f.path(score_name(3)).c_str()), 0);
       },
       plain_run, 0, "", After::kReplaced},
      {"a FIFO named like score 7", false,
       [](Folder& f) {
         ASSERT_EQ(unlink(f.path(score_name(7)).c_str()), 0);
         ASSERT_EQ(mkfifo(f.path(score_name(7)).c_str(), 0644), 0);
       },
       plain_run, 0, "", After::kReplaced},
      {"a hard link to score 9", false,
       [](Folder& f) { ASSERT_EQ(link(f.path(score_name(9)).c_str(), f.path("kept").c_str()), 0); },
       plain_run, 0, "", After::kLinkKept},
      {"a read-only score", false,
       [](Folder& f) { ASSERT_EQ(chmod(f.path(score_name(11)).c_str(), 0444), 0); }, plain_run, 0,
       "", After::kReplaced},
      {"SIGTERM while the scores are written", true, [](Folder&) {}, signalled(SIGTERM),
       128 + SIGTERM, "", After::kUnchanged},
      {"SIGINT while the scores are written", true, [](Folder&) {}, signalled(SIGINT), 128 + SIGINT,
       "", After::kUnchanged},
      {"SIGHUP while the scores are written", true, [](Folder&) {}, signalled(SIGHUP), 128 + SIGHUP,
       "", After::kUnchanged},
      {"SIGQUIT while the scores are written", true, [](Folder&) {}, signalled(SIGQUIT),
       128 + SIGQUIT, "", After::kUnchanged},
      // what a timer or another program may send, whose default ends the run too
      {"SIGALRM while the scores are written", true, [](Folder&) {}, signalled(SIGALRM),
       128 + SIGALRM, "", After::kUnchanged},
      {"SIGUSR1 while the scores are written", true, [](Folder&) {}, signalled(SIGUSR1),
       128 + SIGUSR1, "", After::kUnchanged},
      {"SIGUSR2 while the scores are written", true, [](Folder&) {}, signalled(SIGUSR2),
       128 + SIGUSR2, "", After::kUnchanged},
      {"SIGVTALRM while the scores are written", true, [](Folder&) {}, signalled(SIGVTALRM),
       128 + SIGVTALRM, "", After::kUnchanged},
      {"SIGPROF while the scores are written", true, [](Folder&) {}, signalled(SIGPROF),
       128 + SIGPROF, "", After::kUnchanged},
      // The folders the run made go too: fresh/ is not left behind.
      {"SIGINT while the scores are written into fresh/a/b", true, [](Folder&) {},
       signalled(SIGINT, "fresh/a/b"), 128 + SIGINT, "", After::kUnchanged},
      {"closing score 10 fails", true, [](Folder&) {},
       [](Folder& f) {
         const std::string when = std::to_string(close_call_of_score(10));
         return run_traced(f, {"trace=close", "inject=close:error=EIO:when=" + when});
       },
       1, "Couldn't write " + score_pattern(10) + "\n", After::kUnchanged},
      {"a write returns 0", true, [](Folder&) {},
       [](Folder& f) {
         return run_traced(f, {"trace=write", "inject=write:retval=0:when=3"});
       },
       1, "Couldn't write " + score_pattern(3) + "\n", After::kUnchanged},
      {"the first rename fails", true, [](Folder&) {},
       [](Folder& f) {
         return run_traced(f, {"trace=rename,renameat,renameat2",
                               "inject=rename,renameat,renameat2:error=EIO:when=1"});
       },
       1, "Couldn't write " + score_pattern(1) + "\n", After::kUnchanged},
      {"the fifth rename fails", true, [](Folder&) {},
       [](Folder& f) {
         return run_traced(f, {"trace=rename,renameat,renameat2",
                               "inject=rename,renameat,renameat2:error=EIO:when=5"});
       },
       1, "Couldn't write " + score_pattern(5) + "\n", After::kFirstFourNew},
      {"removing a temporary file fails after a failed write", true, [](Folder&) {},
       [](Folder& f) {
         return run_traced(f, {"trace=write,unlink,unlinkat", "inject=write:error=EIO:when=2",
                               "inject=unlink,unlinkat:error=EIO:when=1"});
       },
       1,
       "Couldn't write " + score_pattern(2) + "\nCouldn't remove " + score_pattern(1) +
           "\\.\\d+\\.tmp\n",
       After::kUnchanged},
  };
  return cases;
}

// Runs `c` in a fresh folder and checks the status, the output and what
// the folder holds after it.
void check_safety_case(const SafetyCase& c) {
  SCOPED_TRACE(c.what);
  Folder folder;
  c.prepare(folder);
  const Files before = folder.contents();
  const RunResult run = c.run(folder);
  EXPECT_EQ(run.status, c.status) << run.output << run.errors;
  EXPECT_TRUE(std::regex_match(run.output, std::regex(c.output))) << run.output;
  const Bytes bank = new_bank();
  EXPECT_EQ(read_file(folder.path("bank.syx")), std::string(bank.begin(), bank.end()));
  Files after = folder.contents();
  if (c.output.find("remove") != std::string::npos) {
    // The temporary file that could not be removed stays, as reported.
    for (auto it = after.begin(); it != after.end();) {
      it = is_temp_file(it->first) ? after.erase(it) : std::next(it);
    }
  }
  switch (c.after) {
    case After::kUnchanged:
      EXPECT_EQ(after, before);
      break;
    case After::kReplaced:
      EXPECT_EQ(after, folder.new_scores);
      break;
    case After::kLinkKept: {
      Files expected = folder.new_scores;
      expected["kept"] = folder.old_scores.at(score_name(9));
      EXPECT_EQ(after, expected);
      break;
    }
    case After::kFirstFourNew: {
      Files expected = folder.old_scores;
      for (int n = 1; n <= 4; ++n) expected[score_name(n)] = folder.new_scores.at(score_name(n));
      EXPECT_EQ(after, expected);
      break;
    }
  }
}

TEST(DataSafety, ARunReplacesEveryScoreOrChangesNothing) {
  for (const SafetyCase& c : safety_cases()) {
    if (!c.needs_strace) check_safety_case(c);
  }
}

// The cases that need strace: skipped without it, or failed where
// DX7SCO_REQUIRE_STRACE=1 (the CI test presets set it).
TEST(DataSafety, ARunUnderInjectedFaultsAndSignalsReplacesEveryScoreOrChangesNothing) {
  if (!strace_installed()) {
    std::string untried;
    for (const SafetyCase& c : safety_cases()) {
      if (c.needs_strace) untried += std::string("\n  ") + c.what;
    }
    if (strace_required()) {
      FAIL() << "strace is not installed, and DX7SCO_REQUIRE_STRACE=1 requires it; not tried:"
             << untried;
    }
    GTEST_SKIP() << "strace is not installed; not tried:" << untried;
  }
  for (const SafetyCase& c : safety_cases()) {
    if (c.needs_strace) check_safety_case(c);
  }
}

TEST(DataSafety, AFullDiskChangesNothing) {
  Folder folder;
  // Room for the earlier scores and 19 new ones, not for the 20th.
  std::size_t room = 0;
  for (const auto& [name, text] : folder.old_scores) room += pages(text.size());
  int score = 0;
  for (const auto& [name, text] : folder.new_scores) {
    if (++score < 20) room += pages(text.size());
  }
  const std::string small = folder.path("small");
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  const SmallFilesystem filesystem(small,
                                   (room + 1) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  if (!filesystem.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  for (const auto& [name, text] : folder.old_scores) {
    write_file(small + "/" + name, Bytes(text.begin(), text.end()));
  }
  const RunResult run = run_dx7sco(small, {"../bank.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Couldn't write " + score_name(20) + "\n");
  EXPECT_EQ(list_dir(small), folder.old_scores);
}

// A MIDI file of one note: a type-0 header and one track.
Bytes midi_song() {
  const std::string bytes(
      "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0C\0\x90\x3C\x64\x10\x80\x3C\0\0\xFF\x2F\0", 34);
  return Bytes(bytes.begin(), bytes.end());
}

TEST(DataSafety, ABankIsNeverReplacedByItsOwnOutput) {
  // A bank whose voice n is on algorithm n: its first score is
  // patch01ALG01.sco and its last patch32ALG32.sco.
  bank_voices voices = random_voices(5);
  for (std::size_t i = 0; i < voices.size(); ++i) {
    voices[i].global.ALGORITHM = static_cast<std::uint8_t>(i);
  }
  const Bytes bank = make_dump(voices);
  auto bank_at = [&bank](const std::string& path) { write_file(path, bank); };
  const struct {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    std::vector<std::string> args;
    int status;
    std::string output;
  } cases[] = {
      {"a bank named like its first score",
       [&](const TempDir& d) { bank_at(d / "patch01ALG01.sco"); },
       {"patch01ALG01.sco"},
       1,
       "Bank patch01ALG01.sco would be replaced by its own output\n"},
      // Refused before the 31 scores ahead of it are written.
      {"a bank named like its last score",
       [&](const TempDir& d) { bank_at(d / "patch32ALG32.sco"); },
       {"patch32ALG32.sco"},
       1,
       "Bank patch32ALG32.sco would be replaced by its own output\n"},
      {"a bank named like its first document, with --csd",
       [&](const TempDir& d) { bank_at(d / "patch01ALG01.csd"); },
       {"--csd", "patch01ALG01.csd"},
       1,
       "Bank patch01ALG01.csd would be replaced by its own output\n"},
      {"a bank in the folder its scores go into",
       [&](const TempDir& d) {
         ASSERT_EQ(mkdir((d / "out").c_str(), 0755), 0);
         bank_at(d / "out/patch05ALG05.sco");
       },
       {"-d", "out/", "out/patch05ALG05.sco"},
       1,
       "Bank out/patch05ALG05.sco would be replaced by its own output\n"},
      // The bank is given by a link; the file it reaches is at a score's name.
      {"a symbolic link to a bank named like a score",
       [&](const TempDir& d) {
         bank_at(d / "patch07ALG07.sco");
         ASSERT_EQ(symlink("patch07ALG07.sco", (d / "bank.syx").c_str()), 0);
       },
       {"bank.syx"},
       1,
       "Bank bank.syx would be replaced by its own output\n"},
      {"a bank hard-linked to a score's name",
       [&](const TempDir& d) {
         bank_at(d / "bank.syx");
         ASSERT_EQ(link((d / "bank.syx").c_str(), (d / "patch09ALG09.sco").c_str()), 0);
       },
       {"bank.syx"},
       1,
       "Bank bank.syx would be replaced by its own output\n"},
      // --midi's WAV file, named after the song, at the bank's name or the song's.
      {"a bank named like the song's WAV file, with --midi",
       [&](const TempDir& d) {
         bank_at(d / "song.wav");
         write_file(d / "song.mid", midi_song());
       },
       {"--midi", "song.mid", "song.wav"},
       1,
       "Bank song.wav would be replaced by its own output\n"},
      {"a song named like its own WAV file, with --midi",
       [&](const TempDir& d) {
         bank_at(d / "bank.syx");
         write_file(d / "tune.wav", midi_song());
       },
       {"--midi", "tune.wav", "bank.syx"},
       1,
       "MIDI file tune.wav would be replaced by its own output\n"},
      // Named like a score, but not in the folder the scores go into.
      {"a bank named like a score in another folder",
       [&](const TempDir& d) {
         ASSERT_EQ(mkdir((d / "banks").c_str(), 0755), 0);
         bank_at(d / "banks/patch01ALG01.sco");
       },
       {"banks/patch01ALG01.sco"},
       0,
       ""},
      // A symbolic link at a score's name is replaced; the bank it points to stays.
      {"a symbolic link to the bank at a score's name",
       [&](const TempDir& d) {
         bank_at(d / "bank.syx");
         ASSERT_EQ(symlink("bank.syx", (d / "patch03ALG03.sco").c_str()), 0);
       },
       {"bank.syx"},
       0,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.prepare(dir);
    const Files before = list_tree(dir.path());
    const RunResult run = run_dx7sco(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
    if (c.status != 0) {
      EXPECT_TRUE(list_tree(dir.path()) == before) << "nothing is written";
      continue;
    }
    EXPECT_EQ(read_file(dir / c.args.back()), std::string(bank.begin(), bank.end()));
    EXPECT_EQ(read_file(dir / "patch01ALG01.sco"), scores_of(bank).at("patch01ALG01.sco"));
  }
}

// Every file in the folder is a complete score of one of the two banks,
// or a temporary file that a killed run left.
void expect_only_complete_scores(const Folder& folder) {
  for (const auto& [name, text] : folder.contents()) {
    if (is_temp_file(name)) continue;
    const bool complete = text == folder.old_scores.at(name) || text == folder.new_scores.at(name);
    EXPECT_TRUE(complete) << name << " is damaged";
  }
}

// A run killed at a chosen system call, so that each row stops it at the
// same point every time: strace sends SIGKILL as the call begins, before it
// does anything. What was renamed into place is new, all else is as it was.
TEST(DataSafety, AKilledRunLeavesNoDamagedScore) {
  if (!strace_installed()) {
    if (strace_required())
      FAIL() << "strace is not installed, and DX7SCO_REQUIRE_STRACE=1 requires it";
    GTEST_SKIP() << "strace is not installed";
  }
  const struct {
    const char* what;
    const char* inject;  // strace's inject expression
    int new_scores;      // scores 1 to this one are the new bank's
  } cases[] = {
      {"before the first score's bytes", "inject=write:signal=SIGKILL:when=1", 0},
      {"between the writes of scores 16 and 17", "inject=write:signal=SIGKILL:when=17", 0},
      {"after the last write, at the first rename",
       "inject=rename,renameat,renameat2:signal=SIGKILL:when=1", 0},
      {"halfway through the renames", "inject=rename,renameat,renameat2:signal=SIGKILL:when=17",
       16},
      {"at the last rename", "inject=rename,renameat,renameat2:signal=SIGKILL:when=32", 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const RunResult run = run_traced(folder, {c.inject});
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.errors;
    expect_only_complete_scores(folder);
    const Files after = folder.contents();
    for (int n = 1; n <= 32; ++n) {
      const std::string name = score_name(n);
      const auto& scores = n <= c.new_scores ? folder.new_scores : folder.old_scores;
      EXPECT_TRUE(after.count(name) == 1 && after.at(name) == scores.at(name))
          << name << (n <= c.new_scores ? " is not the new score" : " is not the earlier score");
    }
  }
}

TEST(DataSafety, ConcurrentRunsInOneFolderEachWriteWholeScores) {
  Folder folder;
  write_file(folder.path("old.syx"), old_bank());
  std::vector<pid_t> runs;
  for (int i = 0; i < 8; ++i) {
    runs.push_back(start_dx7sco(folder.dir.path(), {i % 2 == 0 ? "bank.syx" : "old.syx"}));
  }
  for (const pid_t pid : runs) {
    const int status = wait_for(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::unlink(folder.path("old.syx").c_str());
  const Files after = folder.contents();
  EXPECT_EQ(after.size(), 32u) << "no temporary file is left";
  expect_only_complete_scores(folder);
}

// True once process `pid` has slept in a wait through three looks 20 ms
// apart ("S" in /proc/PID/stat); false when it has ended, or after 60 s.
bool sleeps_in_a_wait(pid_t pid) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int asleep = 0; asleep < 3 && std::chrono::steady_clock::now() < give_up;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t close = line.rfind(')');  // the name may hold blanks
    const bool sleeping = close != std::string::npos && line.compare(close, 4, ") S ") == 0;
    asleep = sleeping ? asleep + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::chrono::steady_clock::now() < give_up;
}

// A run that waits, for a bank from a pipe or for the lock of a collection
// that another run holds, still ends by a signal sent while it waits, and
// changes nothing.
TEST(DataSafety, ASignalEndsARunThatWaitsAndChangesNothing) {
  const struct {
    const char* what;
    // Makes what the run waits for; returns a descriptor held until it ends.
    std::function<int(Folder&)> prepare;
    std::function<pid_t(Folder&)> start;
  } cases[] = {
      // a pipe with a writer that writes nothing
      {"a bank from a pipe",
       [](Folder& f) {
         EXPECT_EQ(mkfifo(f.path("pipe.syx").c_str(), 0644), 0);
         return open(f.path("pipe.syx").c_str(), O_RDWR | O_CLOEXEC);
       },
       [](Folder& f) {
         return start_dx7sco(f.dir.path(), {"-d", "fresh/a", "pipe.syx"});
       }},
      // --drop takes the lock before it reads the collection
      {"the lock of a collection",
       [](Folder& f) {
         EXPECT_EQ(mkdir(f.path("out").c_str(), 0755), 0);
         const int fd = open(f.path("out/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         EXPECT_EQ(flock(fd, LOCK_EX), 0);
         return fd;
       },
       [](Folder& f) {
         return start_dx7sco(f.dir.path(), {"--html", "--drop", "-d", "out", "bank.syx"});
       }},
  };
  for (const auto& c : cases) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(c.what) + ", " + strsignal(signal_number));
      Folder folder;
      const int held = c.prepare(folder);
      ASSERT_GE(held, 0);
      const Files before = folder.contents();
      const pid_t pid = c.start(folder);
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(sleeps_in_a_wait(pid)) << "the run does not wait";
      kill(pid, signal_number);
      // Given 30 s to end, then killed.
      int status = 0;
      pid_t ended = 0;
      for (int i = 0; i < 3000 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (ended == 0) {
        kill(pid, SIGKILL);
        status = wait_for(pid);
        ADD_FAILURE() << "the run went on waiting";
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
      close(held);
      EXPECT_EQ(folder.contents(), before);
    }
  }
}

}  // namespace
