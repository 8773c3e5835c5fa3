#include "cli/convert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "bank/sysex.h"
#include "cli/options.h"
#include "disk/bank_file.h"
#include "disk/made_folders.h"
#include "disk/messages.h"
#include "disk/own_output.h"
#include "score/score_name.h"
#include "writers/bank_voices.h"
#include "writers/document_files.h"
#include "writers/html_pages.h"
#include "writers/orchestra_file.h"
#include "writers/score_files.h"
#include "writers/song.h"
#include "writers/wav_files.h"

namespace {

constexpr unsigned kAlgorithms = 32;  // ALGORITHM 0..31; each has an orchestra

// A folder given as a bank is most likely the folder of the banks meant:
// "; did you mean banks/*.syx?".
std::string did_you_mean(std::string_view path, int error) {
  if (error != EISDIR) return "";
  const std::string folder(path);
  return "; did you mean " + folder + (folder.back() == '/' ? "" : "/") + "*.syx?";
}

// Reads the file and finds what it holds; prints why when it is refused.
bool load(const char* path, FileScan& scan, bool& close_failed) {
  const BankFile file = read_bank_file(path);
  close_failed = file.close_failed;
  switch (file.result) {
    case BankRead::kRead:
      break;
    case BankRead::kCannotOpen:
      report_failure("Cannot open file %s\n", path);
      report_reason("", path, file.error);
      return false;
    case BankRead::kCannotRead:
      report_failure("Cannot read file %s\n", path);
      report_reason("", path, file.error, did_you_mean(path, file.error));
      return false;
    case BankRead::kTooLarge:
      report_failure("Bank %s is larger than %zu bytes\n", path, kMaxFileSize);
      return false;
    case BankRead::kStopped:  // the run ends by the signal
      return false;
  }
  scan = scan_file(file.bytes, file.size);
  if (scan.framing == Framing::kNoDump) {
    report_failure("File %s holds no DX7 voice dump\n", path);
    return false;
  }
  if (scan.framing == Framing::kIncomplete) {
    report_failure("Bank %s ends before voice %zu is complete\n", path, scan.incomplete_voice);
    return false;
  }
  return true;
}

// One line on standard error per doubt about the file; conversion goes on.
void warn(const char* path, const FileScan& scan) {
  // A warning that cannot be written cannot be reported either.
  if (scan.framing == Framing::kUncheckedHeader) {
    (void)std::fprintf(stderr, "dx7sco: %s: no DX7 header found; read as a bank from byte %zu\n",
                       path, kHeaderSize);
  }
  if (scan.framing != Framing::kDumps) return;  // nothing to check
  Dump dump{};
  for (std::size_t at = 0; next_dump(scan, at, dump);) {
    const char* what = dump.kind == DumpKind::kBank ? "bank" : "single voice";
    if (!dump.has_checksum) {
      (void)std::fprintf(stderr, "dx7sco: %s: %s at byte %zu has no checksum\n", path, what,
                         dump.offset);
    } else if (const unsigned char sum = data_checksum(dump); dump.checksum != sum) {
      (void)std::fprintf(stderr,
                         "dx7sco: %s: %s at byte %zu has checksum 0x%02X, its data 0x%02X\n", path,
                         what, dump.offset, dump.checksum, sum);
    }
    if (!dump.has_end) {
      (void)std::fprintf(stderr, "dx7sco: %s: %s at byte %zu does not end with F7\n", path, what,
                         dump.offset);
    }
  }
}

// The voice name as one line of a listing: unprintable bytes become '?'.
void print_listed_name(const char* name) {
  for (const char* c = name; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    (void)std::putchar(byte >= ' ' && byte < 0x7F ? byte : '?');
  }
  (void)std::putchar('\n');
}

// The kind of file each voice gets from `output`: a score, a document or
// a WAV file (the orchestra and the pages are named otherwise).
FileKind voice_file_kind(Output output) {
  switch (output) {
    case Output::kDocuments:
      return FileKind::kDocument;
    case Output::kWavs:
      return FileKind::kWav;
    case Output::kScores:
    case Output::kOrchestra:
    case Output::kSong:
    case Output::kPages:
      break;
  }
  return FileKind::kScore;
}

// A damaged voice may name an algorithm past the 32; the outputs that play
// it play it on the algorithm of the byte's low 5 bits, with a warning a
// voice (the scores keep the byte in their names, as they always have).
void warn_of_algorithms_past_32(const char* path, const FileScan& scan) {
  (void)for_each_voice(scan, [path](std::size_t number, const Voice& voice) {
    if (voice.global.ALGORITHM >= kAlgorithms) {
      (void)std::fprintf(stderr,
                         "dx7sco: %s: voice %zu names algorithm %u; it plays on algorithm %d, "
                         "as the instrument reads the byte's low 5 bits\n",
                         path, number + 1, voice.global.ALGORITHM + 1u, played_algorithm(voice));
    }
    return true;
  });
}

// Prints a line a voice: its file's name (or with --orc the instrument
// that plays it), its algorithm and its name.
void list_voices(const char* path, const FileScan& scan, const Destination& to,
                 const Options& options) {
  // Among several banks, each listed bank's lines follow its path; a bank
  // that cannot be listed gets none, as its failure says why.
  if (options.bank_count > 1) std::printf("%s:\n", path);
  (void)for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    if (options.output == Output::kOrchestra) {
      std::printf("%-18s %3d  ", instrument_name(instruments_of(to), number, scan).c_str(),
                  algorithm_number(voice));
    } else {
      char out[kScoreNameSize];
      voice_file_name(out, number, scan, voice, voice_file_kind(options.output));
      std::printf("%-18s %3d  ", out, algorithm_number(voice));
    }
    print_listed_name(voice.name);
    return true;
  });
}

// Opens the destination folder, making it first if it is to be made;
// AT_FDCWD for the current one, -1 on failure with `error` its errno value
// and `failed` the folder that could not be made or opened.
int open_folder(const Destination& to, MadeFolders& made, int& error, std::string& failed) {
  if (to.folder.empty()) return AT_FDCWD;
  if (to.create && !made.make(to.folder)) {
    error = errno;
    failed = made.failed();
    return -1;
  }
  const int folder = open(to.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  error = errno;
  failed = to.folder;
  return folder;
}

// True when one of the files the bank at `path` gives would be the bank
// itself (see OwnOutput); says so.
bool replaces_itself(const char* path, const FileScan& scan, const Destination& to, int folder,
                     const Options& options) {
  const OwnOutput bank(path);
  // An orchestra is one file of any name: look at it alone.
  if (options.output == Output::kOrchestra) {
    if (!bank.is_bank(folder, to.orchestra.c_str())) return false;
    report_failure("Bank %s would be replaced by its own output\n", path);
    return true;
  }
  if (!bank.possible()) return false;
  return !for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    char out[kScoreNameSize];
    voice_file_name(out, number, scan, voice, voice_file_kind(options.output));
    if (!bank.is_bank(folder, out)) return true;
    report_failure("Bank %s would be replaced by its own output\n", path);
    return false;
  });
}

// True when the song's WAV file would be the bank at `path` or the MIDI
// file it plays; says so.
bool song_replaces_its_input(const char* path, int folder, const Options& options) {
  const std::string name = song_wav_name(options.midi);
  const char* input = OwnOutput(path).is_bank(folder, name.c_str())           ? "Bank"
                      : OwnOutput(options.midi).is_bank(folder, name.c_str()) ? "MIDI file"
                                                                              : nullptr;
  if (input == nullptr) return false;
  report_failure("%s %s would be replaced by its own output\n", input,
                 std::string_view(input) == "Bank" ? path : options.midi);
  return true;
}

// What the renders of --wav are told of the options.
RenderSettings render_settings(const Options& options) {
  return {options.jobs, options.float_samples ? SampleFormat::kFloat32 : SampleFormat::kPcm24};
}

// What --midi renders, once song_can_play has read the song.
SongRender song_render(const Options& options) {
  return {options.midi, options.song_end, options.song, render_settings(options).format};
}

// Writes the bank's output of the kind the options ask for into `folder`,
// by the module of that output.
bool write_output(const char* path, const FileScan& scan, const Destination& to, int folder,
                  const Options& options, PageCollection* pages) {
  switch (options.output) {
    case Output::kSong:
      return !song_replaces_its_input(path, folder, options) &&
             write_song(scan, to, folder, song_render(options));
    case Output::kPages:  // looks for its own files among the bank's
      return write_bank_pages(path, scan, to, folder,
                              {given_folder(options), options.first_instrument, options.jobs},
                              *pages);
    case Output::kOrchestra:
      return !replaces_itself(path, scan, to, folder, options) &&
             write_orchestra_file(scan, to, folder);
    case Output::kScores:
      return !replaces_itself(path, scan, to, folder, options) &&
             write_score_files(scan, to, folder);
    case Output::kDocuments:
      return !replaces_itself(path, scan, to, folder, options) &&
             write_document_files(scan, to, folder);
    case Output::kWavs:
      return !replaces_itself(path, scan, to, folder, options) &&
             write_wav_files(path, scan, to, folder, render_settings(options));
  }
  return false;
}

}  // namespace

BankStatus convert_bank(const char* path, const Destination& to, const Options& options,
                        PageCollection* pages) {
  FileScan scan{};
  bool close_failed = false;
  if (!load(path, scan, close_failed)) return BankStatus::kFailed;
  warn(path, scan);
  if (needs_orchestras(options.output)) warn_of_algorithms_past_32(path, scan);
  if (options.list) {
    list_voices(path, scan, to, options);
    return close_failed ? BankStatus::kCloseFailed : BankStatus::kConverted;
  }
  MadeFolders made;
  int error = 0;
  std::string failed;
  const int folder = open_folder(to, made, error, failed);
  if (folder == -1) {
    report_failure("Cannot create folder %s\n", failed.c_str());
    report_reason("", failed, error);
    (void)made.remove();  // prints what it cannot remove
    return BankStatus::kFailed;
  }
  bool written = false;
  try {
    written = write_output(path, scan, to, folder, options, pages);
  } catch (const std::bad_alloc&) {
    // Out of memory: the files begun are gone as their owners went out of
    // scope; the folders go too before the run ends.
    if (folder != AT_FDCWD) (void)close(folder);
    (void)made.remove();
    throw;
  }
  if (folder != AT_FDCWD) (void)close(folder);  // only read: nothing is lost
  if (!written) {
    (void)made.remove();  // the folders it made are empty again
    return BankStatus::kFailed;
  }
  return close_failed ? BankStatus::kCloseFailed : BankStatus::kConverted;
}
