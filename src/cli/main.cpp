// dx7sco [-d DIR] [-t] [--csd | --orc | --wav [-j N] [--float]] [--list]
// BANK...: converts every voice of DX7 dump files into Csound test scores,
// patch01ALG05.sco and so on, complete documents, one orchestra a bank, or
// renders them into sound.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bank/sysex.h"
#include "cli/bank_folder.h"
#include "cli/convert.h"
#include "cli/options.h"
#include "disk/bank_file.h"
#include "disk/messages.h"
#include "render/csound_library.h"
#include "render/ending_signals.h"
#include "render/progress_line.h"
#include "writers/html_pages.h"
#include "writers/orchestra_file.h"
#include "writers/song.h"

#ifndef DX7SCO_VERSION
#error "DX7SCO_VERSION is set by the build"
#endif

namespace {

// False, and says so, when bank `bank` would go into a folder of its own
// that its name cannot give.
bool can_name_its_folder(const Options& options, std::size_t bank) {
  if (names_its_folder(options, bank)) return true;
  report_failure("Bank %s cannot name a folder\n", options.banks[bank]);
  return false;
}

// Two banks to which a rule gives the same name.
struct Shared {
  std::size_t first = 0;   // in the order given
  std::size_t second = 0;  // after it
  std::string name;
};

// The first two banks to which `key` gives the same name, in `shared`;
// false when no two share one. Banks whose names cannot give a folder are
// left out: they are refused on their own.
template <typename Key>
bool first_shared(const Options& options, Key key, Shared& shared) {
  std::vector<std::pair<std::string, std::size_t>> names;
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    if (names_its_folder(options, i)) names.emplace_back(key(destination_of(options, i)), i);
  }
  std::sort(names.begin(), names.end());
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i].first == names[i - 1].first) {
      shared = {names[i - 1].second, names[i].second, names[i].first};
      return true;
    }
  }
  return false;
}

// Refuses, before anything is written, banks that would share a folder,
// or with --orc an orchestra, or the names of their instruments: a piece
// that includes two orchestras defining the same instruments plays a mix
// of both without a word.
bool outputs_are_distinct(const Options& options) {
  Shared shared;
  const auto output = [&options](const Destination& to) {
    if (options.output != Output::kOrchestra) return to.folder;
    return to.folder + (to.folder.empty() || to.folder.back() == '/' ? "" : "/") + to.orchestra;
  };
  if (first_shared(options, output, shared)) {
    // -t keeps banks of one name in different folders apart
    report_failure("Banks %s and %s would share the %s %s%s\n", options.banks[shared.first],
                   options.banks[shared.second],
                   options.output == Output::kOrchestra ? "orchestra" : "folder",
                   shared.name.c_str(), options.tree ? "" : " (-t keeps their folders apart)");
    return false;
  }
  if (options.output == Output::kOrchestra && first_shared(options, instruments_of, shared)) {
    report_failure("Banks %s and %s would share the instruments %s_NN\n",
                   options.banks[shared.first], options.banks[shared.second], shared.name.c_str());
    return false;
  }
  return true;
}

// The banks of the run and where their pages go, for the pages.
std::vector<PageBank> page_banks(const Options& options) {
  std::vector<PageBank> banks;
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    banks.push_back({options.banks[i], destination_of(options, i)});
  }
  return banks;
}

// True when the run renders the sound of several banks, whose progress
// lines then name the bank.
bool several_banks_render(const Options& options) {
  return options.bank_count > 1 && renders(options.output) && !options.list;
}

// The renders of a run of --wav: a voice each, in every bank that can be
// read; 0 where no progress line is shown (not on a terminal), or for
// other outputs, whose renders are not counted ahead.
std::size_t renders_in_run(const Options& options) {
  if (options.output != Output::kWavs || isatty(STDERR_FILENO) != 1) return 0;
  std::size_t total = 0;
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    const BankFile file = read_bank_file(options.banks[i]);
    if (file.result != BankRead::kRead) continue;
    const FileScan scan = scan_file(file.bytes, file.size);
    if (scan.framing != Framing::kNoDump && scan.framing != Framing::kIncomplete) {
      total += scan.voices;
    }
  }
  return total;
}

// What to install when Csound's library cannot be loaded.
constexpr const char* kCsoundPackageHint =
    "On Debian, Csound's library comes with the package libcsound64-6.0, which the package "
    "csound brings: apt-get install csound\n";

// Every message must reach the user: a listing or a help text that cannot
// be written is a failure too.
int finish(int status) {
  if (std::fflush(stdout) != 0) {
    (void)std::fprintf(stderr, "dx7sco: standard output: %s\n", std::strerror(errno));
    if (status == 0) status = 1;
  }
  return status;
}

// Ends the run by the ending signal that came while the run held it back,
// if one did: what the run had begun is taken away by now.
void end_if_signalled() {
  const int signal_number = look_for_ending_signal();
  if (signal_number == 0) return;
  (void)std::fflush(stdout);  // ending anyway: a lost message cannot be reported
  end_by(signal_number);
}

// Converts every bank as `options` say, the song's end read into them;
// the run's exit status.
int convert_all(Options& options);

}  // namespace

int main(int argc, char** argv) {
  Options options;
  switch (parse_options(argc, argv, options)) {
    case Command::kConvert:
      break;
    case Command::kHelp:
      print_usage(stdout);
      return finish(0);
    case Command::kVersion:
      std::printf("dx7sco %s\n", DX7SCO_VERSION);
      return finish(0);
    case Command::kUsageError:
      // The problem is already said, on one line.
      (void)std::fputs("Try 'dx7sco --help'.\n", stderr);
      return 2;
  }
  // A limit on memory that leaves too little for the run ends it with one
  // line; what it had begun is removed as its owners go out of scope.
  try {
    // Taking banks out of a collection of pages renders nothing.
    if (options.drop) {
      ignore_write_signals();
      hold_ending_signals();
      const bool dropped = drop_banks(given_folder(options), page_banks(options));
      end_if_signalled();
      return finish(dropped ? 0 : 1);
    }
    return convert_all(options);
  } catch (const std::bad_alloc&) {
    (void)std::fprintf(stderr,
                       "dx7sco: out of memory: the limits on memory (ulimit -v, -d) leave too "
                       "little for this run\n");
    return finish(1);
  }
}

namespace {

// What must hold before anything is written: false, its reason said, when
// the run cannot begin.
bool run_can_begin(Options& options) {
  // A listing writes nothing, so banks may share a folder there.
  if (options.bank_count > 1 && !options.list && !outputs_are_distinct(options)) return false;
  // Pages whose names clash are refused before anything is rendered.
  if (options.output == Output::kPages &&
      !page_names_are_free(given_folder(options), page_banks(options))) {
    return false;
  }
  // A MIDI file that cannot be played is refused before anything is written.
  if (options.midi != nullptr &&
      !song_can_play(options.midi, options.song, options.float_samples, options.song_end)) {
    return false;
  }
  // Rendering needs Csound's library, loaded only now that it is asked for.
  if (renders(options.output) && !options.list && csound_library() == nullptr) {
    const CsoundLibraryFailure failure = csound_library_failure();
    std::printf("Csound's library %s cannot be loaded: %s\n", failure.library, failure.reason);
    if (!failure.memory) std::printf("%s", kCsoundPackageHint);
    return false;
  }
  // Pages need two more, loaded as well only now.
  return options.output != Output::kPages || load_page_libraries();
}

int convert_all(Options& options) {
  // The listing fills standard output; failures must not mix into it.
  if (options.list) report_failures_on_standard_error();
  if (!run_can_begin(options)) return finish(1);

  ignore_write_signals();
  // A listing writes nothing that a signal should wait for.
  if (!options.list) hold_ending_signals();
  const std::size_t run_renders = several_banks_render(options) ? renders_in_run(options) : 0;
  bool failed = false;
  bool close_failed = false;
  PageCollection pages;
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    // A listing writes nothing, so any name will do there.
    if (!options.list && !can_name_its_folder(options, i)) {
      failed = true;
      continue;
    }
    if (several_banks_render(options)) {
      begin_bank_progress({options.banks[i], i + 1, options.bank_count, run_renders});
    }
    switch (convert_bank(options.banks[i], destination_of(options, i), options, &pages)) {
      case BankStatus::kConverted:
        break;
      case BankStatus::kFailed:
        failed = true;
        break;
      case BankStatus::kCloseFailed:
        close_failed = true;
        break;
    }
    // The bank that a signal stopped has taken away what it began.
    if (ending_signal_found() != 0) break;
  }
  // The index and the manifest list every bank of the folder, once one of
  // the run's was written or found as it was.
  if (options.output == Output::kPages && !pages.banks.empty() && ending_signal_found() == 0 &&
      !write_collection(given_folder(options))) {
    failed = true;
  }
  end_if_signalled();
  // As ever, a bank that cannot be closed after a full run gives 255, the
  // system's value for a failed close; any other failure gives 1.
  constexpr int kCloseFailedStatus = 255;
  return finish(failed ? 1 : close_failed ? kCloseFailedStatus : 0);
}

}  // namespace
