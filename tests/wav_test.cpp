// dx7sco --wav through the built converter and Csound's library: the WAV
// files equal, sample for sample, what csound renders from the documents
// --csd writes; a voice that Csound fails on, a full disk or a signal leave
// the earlier WAV files as they were and no temporary file. Skipped without
// csound (see csound_main.cpp).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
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

constexpr double kLeastSeconds = 27;  // the test phrase and its decay last as long at the least

struct Wav {
  int format = 0;  // libsndfile's SF_FORMAT_* of the samples
  int rate = 0;
  int channels = 0;
  std::vector<double> samples;  // exact for 24-bit integers and for floats
};

Wav read_wav(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  Wav wav{info.format, info.samplerate, info.channels, {}};
  wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t got = sf_read_double(file, wav.samples.data(), info.frames * info.channels);
  sf_close(file);
  if (got != info.frames * info.channels) throw std::runtime_error("short read of " + path);
  return wav;
}

bool is_temp_file(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Renders every document in `dir` with csound and `format_option`, several
// at once.
void render_documents(const std::string& dir, const std::string& format_option) {
  std::vector<std::string> documents;
  for (const auto& [name, text] : list_dir(dir)) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csd") == 0) documents.push_back(name);
  }
  std::vector<RunResult> runs(documents.size());
  side_by_side(documents.size(), [&](std::size_t i) {
    runs[i] = run_program(dir, {"csound", format_option, documents[i]}, true);
  });
  for (std::size_t i = 0; i < documents.size(); ++i) {
    EXPECT_EQ(runs[i].status, 0) << documents[i] << runs[i].output;
  }
}

// A file of three single voices: a quick render, not a bank's.
Bytes three_voices() {
  const bank_voices voices = random_voices(7);
  Bytes file;
  for (std::size_t i = 0; i < 3; ++i) {
    const Bytes voice = make_single_voice_dump(voices[i * 5]);
    file.insert(file.end(), voice.begin(), voice.end());
  }
  return file;
}

// Voices `first` to `last` (1..32) of the demo bank as single-voice dumps.
Bytes demo_voices_from(std::size_t first, std::size_t last) {
  const bank_voices voices = demo_voices();
  Bytes file;
  for (std::size_t v = first; v <= last; ++v) {
    const Bytes voice = make_single_voice_dump(voices[v - 1]);
    file.insert(file.end(), voice.begin(), voice.end());
  }
  return file;
}

// The rows, each a test of its own so that they render side by side:
// every demo voice, in two halves, and three random voices as floats.
const struct EqualsCase {
  const char* name;  // the test's
  const char* what;
  std::size_t first, last;  // demo voices 1..32; none for the three random voices
  std::vector<std::string> options;
  const char* csound_format;
  int format;
} kEqualsCases[] = {
    {"DemoVoices1To16", "24-bit by default", 1, 16, {}, "--format=24bit", SF_FORMAT_PCM_24},
    {"DemoVoices17To32", "24-bit by default", 17, 32, {}, "--format=24bit", SF_FORMAT_PCM_24},
    {"ThreeVoicesFloatTwoAtOnce",
     "float, two at once",
     0,
     0,
     {"--float", "-j", "2"},
     "--format=float",
     SF_FORMAT_FLOAT},
};

// A failing row is named by its test's name.
void PrintTo(const EqualsCase& row, std::ostream* out) {
  *out << row.name;
}

class WavEqualsCsound : public ::testing::TestWithParam<EqualsCase> {};

TEST_P(WavEqualsCsound, WhatCsoundRendersFromTheDocuments) {
  const EqualsCase& c = GetParam();
  const Bytes bank = c.first == 0 ? three_voices() : demo_voices_from(c.first, c.last);
  SCOPED_TRACE(c.what);
  TempDir dir;
  write_file(dir / "bank.syx", bank);
  std::vector<std::string> args = c.options;
  args.insert(args.end(), {"--wav", "-d", "wav", "bank.syx"});
  const RunResult run = run_dx7sco(dir.path(), args);
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "") << "Csound's messages stay off the terminal";
  ASSERT_EQ(run_dx7sco(dir.path(), {"--csd", "-d", "csd", "bank.syx"}).status, 0);
  render_documents(dir / "csd", c.csound_format);

  std::vector<std::string> names;
  for (const auto& [name, text] : list_dir(dir / "wav")) names.push_back(name);
  std::vector<std::string> expected;
  for (const auto& [name, text] : scores_of(bank)) {
    expected.push_back(name.substr(0, name.size() - 3) + "wav");
  }
  ASSERT_EQ(names, expected) << "one WAV file per voice and nothing else";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Wav wav = read_wav(dir / "wav/" + name);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | c.format);
    EXPECT_EQ(wav.rate, 48000);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_GE(static_cast<double>(wav.samples.size()), kLeastSeconds * 48000);
    const Wav from_csound = read_wav(dir / "csd/" + name);
    EXPECT_EQ(wav.format, from_csound.format);
    EXPECT_TRUE(wav.samples == from_csound.samples) << "the samples differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Wav, WavEqualsCsound, ::testing::ValuesIn(kEqualsCases),
                         [](const ::testing::TestParamInfo<EqualsCase>& row) {
                           return std::string(row.param.name);
                         });

// The rows of Wav.GoesIntoTheFolderItIsTold, each a test of its own so
// that they render side by side.
const struct FolderCase {
  const char* name;  // the test's
  std::vector<std::string> environment;
  std::string folder;  // -d, or "" for none
} kFolderCases[] = {
    // Csound puts an output named without a folder into $SFDIR.
    {"SfdirSet", {"SFDIR=elsewhere"}, ""},
    {"SfdirSetAndAFolderGiven", {"SFDIR=elsewhere"}, "out"},
    // Csound reads a backslash as a folder's slash, a name that starts
    // with "dac" as a sound card and one that starts with "|" as a command.
    {"ABackslash", {}, "a\\b"},
    {"ASoundCardsName", {}, "dac:"},
    {"ACommandsName", {}, "|x"},
    // A message that names the file holds the folder's words: none
    // makes a render fail.
    {"TheWordsOfComplaints", {}, "full error warning cannot failed deleted illegal"},
    {"TheWordsInAMessageOfCsoundsOrdinaryKind",
     {"DX7SCO_CSOUND_LIBRARY=" CSOUND_FAULT_LIBRARY, "DX7SCO_TEST_FAULT=words:patch02ALG01.wav"},
     ""},
};

void PrintTo(const FolderCase& row, std::ostream* out) {
  *out << row.name;
}

class WavGoesIntoTheFolderItIsTold : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WavGoesIntoTheFolderItIsTold, WhateverItsNameAndTheEnvironment) {
  const FolderCase& c = GetParam();
  const Bytes bank = three_voices();
  TempDir dir;
  write_file(dir / "bank.syx", bank);
  ASSERT_EQ(mkdir((dir / "elsewhere").c_str(), 0755), 0);
  std::vector<std::string> argv = {"env"};
  argv.insert(argv.end(), c.environment.begin(), c.environment.end());
  argv.insert(argv.end(), {DX7SCO_BINARY, "--wav"});
  if (!c.folder.empty()) argv.insert(argv.end(), {"-d", c.folder});
  argv.emplace_back("bank.syx");
  const RunResult run = run_program(dir.path(), argv);
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "") << "no sound card was opened, no command run";
  std::vector<std::string> written;
  for (const auto& [name, text] : list_tree(dir.path())) written.push_back(name);
  std::vector<std::string> expected = {"bank.syx", "elsewhere"};
  const std::string in = c.folder.empty() ? "" : c.folder + "/";
  for (const auto& [name, text] : scores_of(bank)) {
    expected.push_back(in + name.substr(0, name.size() - 3) + "wav");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected) << "the WAV files where -d says, and nothing elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Wav, WavGoesIntoTheFolderItIsTold, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& row) {
                           return std::string(row.param.name);
                         });

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // its shadow memory does not fit under a limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The rows of Wav.UnderAMemoryLimit, each a test of its own so that they
// render side by side.
const struct LimitCase {
  const char* name;   // the test's
  const char* limit;  // prlimit's option
  long long megabytes;
  std::string output;  // "" for a whole render
} kLimitCases[] = {
    // The three renders at once that -j asks for do not fit, one does.
    {"AnAddressSpaceLimitWithRoomForOneRender", "--as", 200, ""},
    {"ADataLimitWithRoomForOneRender", "--data", 200, ""},
    // A data limit counts data alone, not the libraries' code: the program
    // and the measured need of one render, half as much again for safety
    // (about 55 MB of data a voice's phrase), fit in 150 MB; three do not.
    {"ADataLimitWithJustRoomForOneRender", "--data", 150, ""},
    // Not even one render fits: said before any is begun.
    {"AnAddressSpaceLimitTooLowForAnyRender", "--as", 60, "Not enough memory to render bank.syx\n"},
};

void PrintTo(const LimitCase& row, std::ostream* out) {
  *out << row.name;
}

class WavUnderAMemoryLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WavUnderAMemoryLimit, RendersFewerAtOnceOrSaysSo) {
  if (kSanitized) GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
  constexpr long long kMegabyte = 1 << 20;
  const LimitCase& c = GetParam();
  const Bytes bank = three_voices();
  TempDir dir;
  write_file(dir / "bank.syx", bank);
  const RunResult run = run_program(
      dir.path(), {"prlimit", std::string(c.limit) + "=" + std::to_string(c.megabytes * kMegabyte),
                   DX7SCO_BINARY, "--wav", "-j", "1024", "bank.syx"});
  EXPECT_EQ(run.output, c.output);
  std::vector<std::string> written;
  for (const auto& [name, text] : list_dir(dir.path())) written.push_back(name);
  std::vector<std::string> expected = {"bank.syx"};
  if (c.output.empty()) {
    EXPECT_EQ(run.status, 0) << run.errors;
    for (const auto& [name, text] : scores_of(bank)) {
      expected.push_back(name.substr(0, name.size() - 3) + "wav");
    }
  } else {
    EXPECT_EQ(run.status, 1) << run.errors;
  }
  EXPECT_EQ(written, expected) << "every WAV file, or none and no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Wav, WavUnderAMemoryLimit, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& row) {
                           return std::string(row.param.name);
                         });

// The rows of Wav.UnderAnyMemoryLimit: a kind of limit and an output, each
// a test of its own so that they render side by side.
enum class Output { kWav, kMidi, kHtml };

const struct AnyLimitCase {
  const char* name;   // the test's
  const char* limit;  // prlimit's option
  Output output;
} kAnyLimitCases[] = {
    {"AddressSpaceWav", "--as", Output::kWav},
    {"DataWav", "--data", Output::kWav},
    {"AddressSpaceMidi", "--as", Output::kMidi},
    {"DataMidi", "--data", Output::kMidi},
    // the pages also open the libraries they need as the run starts
    {"AddressSpaceHtml", "--as", Output::kHtml},
    {"DataHtml", "--data", Output::kHtml},
};

void PrintTo(const AnyLimitCase& row, std::ostream* out) {
  *out << row.name;
}

class WavUnderAnyMemoryLimit : public ::testing::TestWithParam<AnyLimitCase> {};

// Whatever the limit, from one too low to load Csound to one with room for
// many renders, a run renders everything or says why on one line, with
// status 1 and nothing left behind: never a crash. What a render takes is
// measured by the run itself, so no limit here is tuned to a machine.
TEST_P(WavUnderAnyMemoryLimit, RendersOrSaysWhyNeverCrashes) {
  if (kSanitized) GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
  constexpr long long kMegabyte = 1 << 20;
  const AnyLimitCase& c = GetParam();
  const std::string song(
      "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0D\0\x90\x3C\x64\x87\x40\x80\x3C\0"
      "\0\xFF\x2F\0",
      35);
  const std::string unloadable = "Csound's library .* cannot be loaded: the limits on memory .*\n";
  const std::regex said(
      c.output == Output::kMidi ? "(" + unloadable + ")?"
      : c.output == Output::kWav
          ? "(" + unloadable +
                "|Not enough memory to render bank.syx\n|(Couldn't write "
                "out/patch\\d\\dALG\\d\\d\\.wav\n)+)?"
          : "(" + unloadable +
                "|Library .*, which --html needs, cannot be loaded: .*\n|Not enough memory "
                "to render bank.syx\n)?");
  for (const long long megabytes : {10, 20, 40, 60, 80, 100, 150, 200, 300}) {
    SCOPED_TRACE(std::string(c.limit) + " " + std::to_string(megabytes) + " MB");
    TempDir dir;
    write_file(dir / "bank.syx", three_voices());
    write_file(dir / "song.mid", Bytes(song.begin(), song.end()));
    std::vector<std::string> args = {
        "prlimit", std::string(c.limit) + "=" + std::to_string(megabytes * kMegabyte),
        DX7SCO_BINARY};
    switch (c.output) {
      case Output::kMidi:
        args.insert(args.end(), {"--midi", "song.mid", "-d", "out", "bank.syx"});
        break;
      case Output::kWav:
        args.insert(args.end(), {"--wav", "-j", "1024", "-d", "out", "bank.syx"});
        break;
      case Output::kHtml:
        args.insert(args.end(), {"--html", "-j", "1024", "-d", "out", "bank.syx"});
        break;
    }
    const RunResult run = run_program(dir.path(), args);
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << run.output << run.errors;
    const bool out = std::filesystem::exists(dir / "out");
    if (run.status == 0) {
      // a song's WAV file; a WAV file a voice; the bank's pages, the index,
      // voices.csv and the collection's lock
      const std::size_t made[] = {3U, 1U, 4U};
      EXPECT_EQ(list_dir(dir / "out").size(), made[static_cast<int>(c.output)]);
      continue;
    }
    EXPECT_FALSE(out) << "nothing is left behind";
    EXPECT_TRUE(std::regex_match(run.output, said)) << run.output;
    // Why, on one line of standard error, unless the line above says it.
    EXPECT_LE(std::count(run.errors.begin(), run.errors.end(), '\n'), run.output.empty() ? 1 : 3)
        << run.errors;
    EXPECT_NE((run.output + run.errors).find("memory"), std::string::npos)
        << run.output << run.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Wav, WavUnderAnyMemoryLimit, ::testing::ValuesIn(kAnyLimitCases),
                         [](const ::testing::TestParamInfo<AnyLimitCase>& row) {
                           return std::string(row.param.name);
                         });

// A folder that holds the demo bank and WAV files of an earlier run.
struct Folder {
  TempDir dir;
  Files earlier;
  explicit Folder(const std::string& inside = "") {
    const std::string at = inside.empty() ? dir.path() : dir / inside;
    write_file(dir / "bank.syx", demo_bank());
    for (const auto& [name, text] : scores_of(demo_bank())) {
      const std::string wav = name.substr(0, name.size() - 3) + "wav";
      earlier[wav] = "an earlier " + wav;
    }
    if (!inside.empty()) return;  // filled once the folder is there
    fill(at);
  }
  void fill(const std::string& at) const {
    for (const auto& [name, text] : earlier)
      write_file(at + "/" + name, Bytes(text.begin(), text.end()));
  }
  Files contents(const std::string& at) const {
    Files files = list_dir(at);
    files.erase("bank.syx");
    return files;
  }
};

// The rows of Wav.AVoiceCsoundFailsOn, each a test of its own so that
// they render side by side.
const struct FaultCase {
  const char* name;   // the test's
  const char* fault;  // for the stand-in library, see csound_fault.cpp
  const char* said;   // a part of what Csound says
} kFaultCases[] = {
    {"ATableTheInstrumentNeedsIsMissing", "table", "could not find ftable 12"},
    {"TheOrchestraDoesNotParse", "syntax", "syntax error"},
    {"TheFolderToWriteIntoHasVanished", "vanish", "cannot open"},
};

void PrintTo(const FaultCase& row, std::ostream* out) {
  *out << row.name;
}

class WavAVoiceCsoundFailsOn : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WavAVoiceCsoundFailsOn, ChangesNoWavFile) {
  const FaultCase& c = GetParam();
  Folder folder;
  const RunResult run = run_program(
      folder.dir.path(), {"env", "DX7SCO_CSOUND_LIBRARY=" CSOUND_FAULT_LIBRARY,
                          std::string("DX7SCO_TEST_FAULT=") + c.fault + ":patch05ALG05.wav",
                          DX7SCO_BINARY, "--wav", "bank.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Couldn't write patch05ALG05.wav\n");
  EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
  std::istringstream lines(run.errors);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("dx7sco: bank.syx: voice 5: ", 0), 0u) << line;
    // Files by the folder's names, not as Csound was handed them.
    EXPECT_EQ(line.find("/proc/self/fd/"), std::string::npos) << line;
  }
  EXPECT_EQ(folder.contents(folder.dir.path()), folder.earlier);
}

INSTANTIATE_TEST_SUITE_P(Wav, WavAVoiceCsoundFailsOn, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& row) {
                           return std::string(row.param.name);
                         });

// When Csound refuses a MIDI file that dx7sco --midi took, its own reason
// reaches the user, a line of its own: the stand-in library hands it a
// file of type 2 (csound_fault.cpp).
TEST(Wav, MidiSaysWhyCsoundRefusedTheSong) {
  // A note of a second.
  const std::string song(
      "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0C\0\x90\x3C\x64\x10\x80\x3C\0"
      "\0\xFF\x2F\0",
      34);
  std::string type2 = song;
  type2[9] = 2;
  TempDir dir;
  write_file(dir / "bank.syx", three_voices());
  write_file(dir / "song.mid", Bytes(song.begin(), song.end()));
  write_file(dir / "other.mid", Bytes(type2.begin(), type2.end()));
  const Files before = list_dir(dir.path());
  const RunResult run =
      run_program(dir.path(), {"env", "DX7SCO_CSOUND_LIBRARY=" CSOUND_FAULT_LIBRARY,
                               "DX7SCO_TEST_FAULT=midi:" + dir / "other.mid", DX7SCO_BINARY,
                               "--midi", "song.mid", "bank.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Couldn't write song.wav\n");
  EXPECT_NE(run.errors.find("dx7sco: song.mid: MIDI file format 2 is not supported\n"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(list_dir(dir.path()), before);
}

TEST(Wav, AFullDiskChangesNoWavFile) {
  Folder folder("small");
  const std::string small = folder.dir / "small";
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  // Room for the earlier files and a few voices' sound, not for 32.
  constexpr std::size_t kRoom = 16 << 20;
  const SmallFilesystem filesystem(small, kRoom);
  if (!filesystem.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  folder.fill(small);
  const RunResult run = run_dx7sco(small, {"--wav", "../bank.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      std::regex_match(run.output, std::regex("(Couldn't write patch\\d\\dALG\\d\\d\\.wav\n)+")))
      << run.output;
  // One line for the full disk, in place of Csound's two a voice (its text
  // on a full disk holds a line break, and the note after it, of the sound
  // written so far, says nothing wrong).
  EXPECT_EQ(run.errors, "dx7sco: .: the disk is full: the sound does not fit\n");
  EXPECT_EQ(folder.contents(small), folder.earlier);
}

// Writes of the sound that fail for want of room (ENOSPC, injected by
// strace): each file that failed on a line, in the folder's own terms, and
// one line that says the disk is full, with --wav and --midi alike.
TEST(Wav, WritesFailingForWantOfRoomAreSaidOnce) {
  if (run_program("/", {"strace", "-V"}).status != 0) {
    if (std::getenv("DX7SCO_REQUIRE_STRACE") != nullptr) FAIL() << "strace is not installed";
    GTEST_SKIP() << "strace is not installed";
  }
  // A note of a second.
  const std::string song(
      "MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0D\0\x90\x3C\x64\x87\x40\x80\x3C\0"
      "\0\xFF\x2F\0",
      35);
  const struct {
    std::vector<std::string> args;
    const char* writes;  // those that fail: Csound's writes of the sound, a block each
    std::string output;  // a regular expression
  } cases[] = {
      {{"--wav", "-j", "2", "-d", "out", "bank.syx"},
       "3000..3300",
       "(Couldn't write out/patch\\d\\dALG\\d\\d\\.wav\n)+"},
      {{"--midi", "song.mid", "-d", "out", "bank.syx"},
       "300..400",
       "Couldn't write out/song\\.wav\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    write_file(dir / "bank.syx", demo_bank());
    write_file(dir / "song.mid", Bytes(song.begin(), song.end()));
    // LeakSanitizer cannot run under ptrace.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> argv = {
        "strace",
        "-f",
        "-qq",
        "-o",
        "/dev/null",
        "-E",
        "ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0",
        "-e",
        "trace=write",
        "-e",
        std::string("inject=write:error=ENOSPC:when=") + c.writes,
        DX7SCO_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const RunResult run = run_program(dir.path(), argv);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::regex_match(run.output, std::regex(c.output))) << run.output;
    EXPECT_EQ(run.errors, "dx7sco: out: the disk is full: the sound does not fit\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out")) << "the folder the run made is gone";
  }
}

// On a terminal (script gives the run one), the progress line of a run of
// several banks names the bank and counts over the whole run: it goes on
// from 3 where the second bank begins, and ends at 5 of 5.
TEST(Wav, WithSeveralBanksTheProgressLineCountsOverTheRun) {
  if (run_program("/", {"script", "-V"}).status != 0) GTEST_SKIP() << "script is not installed";
  TempDir dir;
  write_file(dir / "a.syx", three_voices());
  write_file(dir / "b.syx", demo_voices_from(1, 2));
  const RunResult run = run_program(
      dir.path(),
      {"script", "-qefc", std::string(DX7SCO_BINARY) + " --wav -j 1 a.syx b.syx", "/dev/null"});
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> shown;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line, '\r');) {
    if (line.rfind("bank ", 0) == 0) shown.push_back(line.substr(0, line.find('\033')));
  }
  const std::vector<std::string> expected = {
      "bank 1/2 (a.syx): rendered 0/5", "bank 1/2 (a.syx): rendered 1/5",
      "bank 1/2 (a.syx): rendered 2/5", "bank 1/2 (a.syx): rendered 3/5",
      "bank 2/2 (b.syx): rendered 3/5", "bank 2/2 (b.syx): rendered 4/5",
      "bank 2/2 (b.syx): rendered 5/5"};
  EXPECT_EQ(shown, expected) << run.output;
}

// The size of the largest temporary file in `dir`; 0 when there is none.
std::uintmax_t largest_temp_file(const std::string& dir) {
  std::uintmax_t largest = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (!is_temp_file(entry.path().filename().string())) continue;
    largest = std::max(largest, entry.file_size(error));
  }
  return largest;
}

// The temporary files in `dir`.
std::size_t temp_files(const std::string& dir) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (is_temp_file(entry.path().filename().string())) ++count;
  }
  return count;
}

// Two runs into one new folder, both interrupted while they render: the
// one that made the folders cannot remove them while the other's files are
// there, and the other takes them away as it ends. Both are stopped once
// they render, and each goes on only to end, so that neither finishes
// first, whatever the load.
TEST(Wav, TwoRunsInterruptedAtOnceLeaveNoFolder) {
  for (const bool first_ends_first : {true, false}) {
    SCOPED_TRACE(first_ends_first ? "the first ends first" : "the second ends first");
    TempDir dir;
    write_file(dir / "bank.syx", demo_bank());
    const pid_t one = start_dx7sco(dir.path(), {"--wav", "-d", "fresh/a/b", "bank.syx"});
    const pid_t two = start_dx7sco(dir.path(), {"--wav", "-d", "fresh/a/b", "bank.syx"});
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    // Both have their 32 temporary files, or one has ended.
    int status = 0;
    while (temp_files(dir / "fresh/a/b") < 64 && waitpid(one, &status, WNOHANG) == 0 &&
           waitpid(two, &status, WNOHANG) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(one, SIGSTOP);
    kill(two, SIGSTOP);
    ASSERT_EQ(temp_files(dir / "fresh/a/b"), 64U) << "both runs render";
    for (const pid_t pid :
         first_ends_first ? std::vector<pid_t>{one, two} : std::vector<pid_t>{two, one}) {
      kill(pid, SIGINT);
      kill(pid, SIGCONT);
      const int ended = wait_for(pid);
      EXPECT_TRUE(WIFSIGNALED(ended)) << "status " << ended;
    }
    std::vector<std::string> left;
    for (const auto& [name, text] : list_dir(dir.path())) left.push_back(name);
    EXPECT_EQ(left, std::vector<std::string>{"bank.syx"});
  }
}

TEST(Wav, ASignalWhileRenderingStopsItAndChangesNoWavFile) {
  constexpr std::uintmax_t kWellUnderWay = 64 << 10;  // bytes of sound in a temporary file
  const struct {
    int signal_number;
    bool fresh;  // into fresh/a/b, which the run makes: it takes the three away again
  } cases[] = {
      {SIGINT, false}, {SIGTERM, false}, {SIGQUIT, false}, {SIGUSR1, false}, {SIGINT, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal_number)) + (c.fresh ? ", into fresh/a/b" : ""));
    Folder folder;
    const std::string& dir = folder.dir.path();
    const pid_t pid = c.fresh ? start_dx7sco(dir, {"--wav", "-d", "fresh/a/b", "bank.syx"})
                              : start_dx7sco(dir, {"--wav", "bank.syx"});
    ASSERT_GT(pid, 0);
    // Signalled once Csound is writing sound, or when the run has ended.
    int status = 0;
    while (largest_temp_file(c.fresh ? dir + "/fresh/a/b" : dir) < kWellUnderWay &&
           waitpid(pid, &status, WNOHANG) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, c.signal_number);
    status = wait_for(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << status;
    EXPECT_EQ(folder.contents(dir), folder.earlier);
  }
}

}  // namespace
