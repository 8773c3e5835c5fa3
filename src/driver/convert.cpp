#include "driver/convert.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bank/sysex.h"
#include "csd/document.h"
#include "driver/bank_file.h"
#include "driver/html_pages.h"
#include "driver/made_folders.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/own_output.h"
#include "driver/replacement.h"
#include "driver/song.h"
#include "driver/wav_files.h"
#include "orchestra/algorithms.h"
#include "orchestra/bank_orchestra.h"
#include "score/score.h"
#include "score/score_stream.h"

namespace {

constexpr unsigned kAlgorithms = 32;   // ALGORITHM 0..31; each has an orchestra
constexpr std::size_t kPrograms = 32;  // MIDI programs 0..31 pick a bank's voices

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

// Visits every voice of the file in order, with its number across the
// file (0..), the voice also made the current one for the score writers.
template <typename Visit>
bool for_each_voice(const FileScan& scan, Visit visit) {
  std::size_t number = 0;
  Dump dump{};
  for (std::size_t at = 0; next_dump(scan, at, dump);) {
    for (std::size_t index = 0; index < voice_count(dump); ++index, ++number) {
      const Voice voice = dump_voice(dump, index);
      make_current(voice);
      if (!visit(number, voice)) return false;
    }
  }
  return true;
}

// Puts `extension` in place of as many characters at the end of `name`:
// "patch01ALG05.sco" becomes "patch01ALG05.csd".
void replace_extension(char* name, std::string_view extension) {
  std::copy(extension.begin(), extension.end(), name + std::strlen(name) - extension.size());
}

// The file name voice `number` (0..) gets: its score's, or with --csd its
// document's, "patch01ALG05.csd", or with --wav its sound's.
void file_name(char (&out)[kScoreNameSize], std::size_t number, const FileScan& scan,
               const Voice& voice, const Options& options) {
  score_name(out, {static_cast<int>(number), number_width(scan.voices)}, voice.global.ALGORITHM);
  if (options.csd) replace_extension(out, "csd");
  if (options.wav) replace_extension(out, "wav");
}

// A document needs the orchestra of its voice's algorithm; a damaged voice
// may name one past the 32.
bool every_algorithm_has_an_orchestra(const char* path, const FileScan& scan) {
  return for_each_voice(scan, [path](std::size_t number, const Voice& voice) {
    if (voice.global.ALGORITHM < kAlgorithms) return true;
    report_failure("Bank %s: voice %zu is on algorithm %u, which has no orchestra\n", path,
                   number + 1, voice.global.ALGORITHM + 1u);
    return false;
  });
}

// Opens the destination folder, making it first if it is to be made;
// AT_FDCWD for the current one, -1 on failure with `error` its errno value.
int open_folder(const Destination& to, MadeFolders& made, int& error) {
  if (to.folder.empty()) return AT_FDCWD;
  if (to.create && !made.make(to.folder)) {
    error = errno;
    return -1;
  }
  const int folder = open(to.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  error = errno;
  return folder;
}

// True when one of the files the bank at `path` gives would be the bank
// itself (see OwnOutput); says so.
bool replaces_itself(const char* path, const FileScan& scan, const Destination& to, int folder,
                     const Options& options) {
  const OwnOutput bank(path);
  // An orchestra is one file of any name: look at it alone.
  if (options.orc) {
    if (!bank.is_bank(folder, to.orchestra.c_str())) return false;
    report_failure("Bank %s would be replaced by its own output\n", path);
    return true;
  }
  if (!bank.possible()) return false;
  return !for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    char out[kScoreNameSize];
    file_name(out, number, scan, voice, options);
    if (!bank.is_bank(folder, out)) return true;
    report_failure("Bank %s would be replaced by its own output\n", path);
    return false;
  });
}

// One line on standard error when the folder holds files of another
// conversion under the numbers just written: the folder now mixes banks.
void warn_of_leftovers(const Destination& to, const Replacement::Leftovers& leftovers,
                       const Options& options) {
  if (leftovers.count == 0) return;
  const char* kind = options.csd ? "document" : options.wav ? "WAV file" : "score";
  std::string shown = to.folder.empty() ? "." : to.folder;
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  // A warning that cannot be written cannot be reported either.
  (void)std::fprintf(stderr,
                     "dx7sco: %s: %zu %s%s from another conversion left in place, such as %s\n",
                     shown.c_str(), leftovers.count, kind, leftovers.count == 1 ? "" : "s",
                     leftovers.first.c_str());
}

bool write_scores(const char* path, const FileScan& scan, const Destination& to, int folder,
                  const Options& options) {
  const std::string prefix = to.folder.empty() ? "" : to.folder + "/";
  Replacement replacement(folder, prefix);
  ScoreStream fpout;
  std::string document;
  std::vector<WavVoice> wavs;  // with --wav, the documents to render
  bool written = for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    char out[kScoreNameSize];
    file_name(out, number, scan, voice, options);
    fpout.clear();
    printscore(fpout, voice.name);
    // A score has a bounded size, far below the stream's capacity; were it
    // ever cut short, it is not written.
    if (fpout.bad()) {
      report_failure("Couldn't write %s%s\n", prefix.c_str(), out);
      return false;
    }
    const std::string_view score = fpout.str();
    if (!options.csd && !options.wav) return replacement.add(out, score);
    char wav[kScoreNameSize];
    std::copy(std::begin(out), std::end(out), std::begin(wav));
    replace_extension(wav, "wav");
    document.clear();
    write_csd(document, wav, voice, score);
    if (!options.wav) return replacement.add(out, document);
    WavVoice& render =
        wavs.emplace_back(WavVoice{number, {}, std::move(document), render_cost(voice)});
    std::copy(std::begin(wav), std::end(wav), std::begin(render.name));
    return true;
  });
  if (written && options.wav)
    written = render_wavs(path, wavs, replacement, folder, prefix, options);
  if (written && replacement.commit()) {
    warn_of_leftovers(to, replacement.leftovers(), options);
    return true;
  }
  (void)replacement.discard();  // reports what it cannot remove
  return false;
}

// The name of voice `number`'s (0..) instrument in the orchestra of its
// bank: "brass_05", numbered as its score is.
std::string instrument_name(const std::string& stem, std::size_t number, const FileScan& scan) {
  char digits[kScoreNameSize];
  (void)std::snprintf(digits, sizeof digits, "_%0*zu", number_width(scan.voices), number + 1);
  return stem + digits;
}

// The text of the bank's orchestra, every voice an instrument, whose names
// go into `instruments`.
std::string bank_orchestra_text(const FileScan& scan, const Destination& to,
                                std::vector<std::string>& instruments) {
  const std::string stem = instruments_of(to);
  std::string text;
  (void)for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    const std::string instrument = instrument_name(stem, number, scan);
    if (number == 0) write_bank_orchestra_head(text, stem, instrument);
    // A bank's voices beyond 32 (a file of many dumps) take no program.
    const int program = number < kPrograms ? static_cast<int>(number) + 1 : 0;
    write_bank_voice(text, instrument, voice, program);
    instruments.push_back(instrument);
    return true;
  });
  return text;
}

// The MIDI file of --midi played by the bank, rendered whole or not at all.
bool write_song(const FileScan& scan, const Destination& to, int folder, const Options& options) {
  std::vector<std::string> instruments;
  const std::string text = bank_orchestra_text(scan, to, instruments);
  const std::string shown = to.folder.empty() ? "" : to.folder + "/";
  Replacement replacement(folder, shown);
  if (render_song(options.midi, text, instruments.front(), replacement, folder, shown, options) &&
      replacement.commit()) {
    return true;
  }
  (void)replacement.discard();  // reports what it cannot remove
  return false;
}

// The bank's orchestra, every voice an instrument, written whole or not at all.
bool write_bank_orchestra(const FileScan& scan, const Destination& to, int folder) {
  std::vector<std::string> instruments;
  const std::string text = bank_orchestra_text(scan, to, instruments);
  Replacement replacement(folder, to.folder.empty() ? "" : to.folder + "/");
  if (replacement.add(to.orchestra.c_str(), text) && replacement.commit()) return true;
  (void)replacement.discard();  // reports what it cannot remove
  return false;
}

}  // namespace

std::string instruments_of(const Destination& to) {
  constexpr std::size_t kExtensionSize = 4;  // ".orc"
  return instrument_stem(
      std::string_view(to.orchestra).substr(0, to.orchestra.size() - kExtensionSize));
}

BankStatus convert_bank(const char* path, const Destination& to, const Options& options,
                        PageCollection* pages) {
  FileScan scan{};
  bool close_failed = false;
  if (!load(path, scan, close_failed)) return BankStatus::kFailed;
  warn(path, scan);
  if ((options.csd || options.orc || options.wav || options.html || options.midi != nullptr) &&
      !every_algorithm_has_an_orchestra(path, scan)) {
    return BankStatus::kFailed;
  }
  if (options.list) {
    // Among several banks, each listed bank's lines follow its path; a bank
    // that cannot be listed gets none, as its failure says why.
    if (options.bank_count > 1) std::printf("%s:\n", path);
    (void)for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
      char out[kScoreNameSize];
      file_name(out, number, scan, voice, options);
      if (options.orc) {  // the instrument that plays it
        std::printf("%-18s %3d  ", instrument_name(instruments_of(to), number, scan).c_str(),
                    algorithm_number(voice));
      } else {
        std::printf("%-18s %3d  ", out, algorithm_number(voice));
      }
      print_listed_name(voice.name);
      return true;
    });
    return close_failed ? BankStatus::kCloseFailed : BankStatus::kConverted;
  }
  MadeFolders made;
  int error = 0;
  const int folder = open_folder(to, made, error);
  if (folder == -1) {
    report_failure("Cannot create folder %s\n", to.folder.c_str());
    report_reason("", to.folder, error);
    (void)made.remove();  // prints what it cannot remove
    return BankStatus::kFailed;
  }
  const bool written = options.midi != nullptr ? write_song(scan, to, folder, options)
                       : options.html
                           ? write_bank_pages(path, scan, to, folder, options, *pages)
                           : !replaces_itself(path, scan, to, folder, options) &&
                                 (options.orc ? write_bank_orchestra(scan, to, folder)
                                              : write_scores(path, scan, to, folder, options));
  if (folder != AT_FDCWD) (void)close(folder);  // only read: nothing is lost
  if (!written) {
    (void)made.remove();  // the folders it made are empty again
    return BankStatus::kFailed;
  }
  return close_failed ? BankStatus::kCloseFailed : BankStatus::kConverted;
}
