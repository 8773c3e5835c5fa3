// dx7sco --wav where Csound's library cannot be had: the run says so and
// writes nothing, and everything that needs no library still works. The
// library's name is overridden through DX7SCO_CSOUND_LIBRARY.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "run_helpers.h"

namespace {

// Runs the converter in `dir` with the library `library` in place of
// Csound's.
RunResult run_with_library(const std::string& dir, const std::string& library,
                           const std::vector<std::string>& args) {
  std::vector<std::string> argv{"env", "DX7SCO_CSOUND_LIBRARY=" + library, DX7SCO_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(dir, argv);
}

TEST(WavLibrary, WithoutCsoundsLibraryWavFailsAndAllElseWorks) {
  // The message names the library tried and says why it cannot be used.
  const struct {
    const char* what;
    const char* library;
    const char* reason;
  } cases[] = {
      {"no such library", "libdx7sco-no-such-library.so.6",
       "cannot open shared object file: No such file or directory"},
      {"a library without Csound's functions", "libc.so.6", "it has no function csoundInitialize"},
      {"a file that is no library", "./bank.syx", "invalid ELF header"},
  };
  const auto bank = demo_bank();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "bank.syx", bank);
    RunResult run = run_with_library(dir.path(), c.library, {"--wav", "-d", "sound", "bank.syx"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, std::string("Csound's library ") + c.library +
                              " cannot be loaded: " + c.reason +
                              "\nOn Debian, Csound's library comes with the package "
                              "libcsound64-6.0, which the package csound brings: apt-get "
                              "install csound\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(list_dir(dir.path()).size(), 1u) << "nothing is written, not even the folder";

    // Listing loads no library; it names the WAV files a render would write.
    run = run_with_library(dir.path(), c.library, {"--wav", "--list", "bank.syx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "patch01ALG05.wav     5  TINE EP   ");

    // Scores and documents need no library.
    run = run_with_library(dir.path(), c.library, {"-d", "scores", "bank.syx"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(list_dir(dir / "scores"), scores_of(bank));
    run = run_with_library(dir.path(), c.library, {"--csd", "-d", "documents", "bank.syx"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(list_dir(dir / "documents").size(), 32u);
  }
}

}  // namespace
