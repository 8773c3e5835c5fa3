#include "driver/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "bank/sysex.h"
#include "csd/document.h"
#include "driver/bank_file.h"
#include "driver/options.h"
#include "driver/replacement.h"
#include "driver/wav_files.h"
#include "score/score.h"
#include "score/score_stream.h"

namespace {

constexpr mode_t kFolderMode = 0777;  // less the umask, as mkdir -p makes them
constexpr unsigned kAlgorithms = 32;  // ALGORITHM 0..31; each has an orchestra

// Reads the file and finds what it holds; prints why when it is refused.
bool load(const char* path, FileScan& scan, bool& close_failed) {
  const BankFile file = read_bank_file(path);
  close_failed = file.close_failed;
  switch (file.result) {
    case BankRead::kRead:
      break;
    case BankRead::kCannotOpen:
      std::printf("Cannot open file %s\n", path);
      return false;
    case BankRead::kCannotRead:
      std::printf("Cannot read file %s\n", path);
      return false;
    case BankRead::kTooLarge:
      std::printf("Bank %s is larger than %zu bytes\n", path, kMaxFileSize);
      return false;
  }
  scan = scan_file(file.bytes, file.size);
  if (scan.framing == Framing::kIncomplete) {
    std::printf("Bank %s ends before voice %zu is complete\n", path, scan.incomplete_voice);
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

// Visits every voice of the file in order, current in `operators`,
// `global` and `name`, with its number across the file (0..).
template <typename Visit>
bool for_each_voice(const FileScan& scan, Visit visit) {
  std::size_t number = 0;
  Dump dump{};
  for (std::size_t at = 0; next_dump(scan, at, dump);) {
    for (std::size_t index = 0; index < voice_count(dump); ++index, ++number) {
      VoiceName name;
      read_dump_voice(dump, index, name);
      if (!visit(number, name)) return false;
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
void file_name(char (&out)[kScoreNameSize], std::size_t number, const Options& options) {
  score_name(out, static_cast<int>(number), global.ALGORITHM);
  if (options.csd) replace_extension(out, "csd");
  if (options.wav) replace_extension(out, "wav");
}

// A document needs the orchestra of its voice's algorithm; a damaged voice
// may name one past the 32.
bool every_algorithm_has_an_orchestra(const char* path, const FileScan& scan) {
  return for_each_voice(scan, [path](std::size_t number, const VoiceName&) {
    if (global.ALGORITHM < kAlgorithms) return true;
    std::printf("Bank %s: voice %zu is on algorithm %u, which has no orchestra\n", path, number + 1,
                global.ALGORITHM + 1u);
    return false;
  });
}

// Makes `folder` and any missing parents, as mkdir -p does. The parents
// are looked at only when the folder itself cannot be made: with many banks
// into one folder, each costs one mkdir.
bool make_folders(const std::string& folder) {
  if (mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string parent = folder.substr(0, slash);
    if (mkdir(parent.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  }
  return mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

// Opens the destination folder; AT_FDCWD for the current one, -1 on failure.
int open_folder(const Destination& to) {
  if (to.folder.empty()) return AT_FDCWD;
  if (to.create && !make_folders(to.folder)) return -1;
  return open(to.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool write_scores(const char* path, const FileScan& scan, const Destination& to, int folder,
                  const Options& options) {
  const std::string prefix = to.folder.empty() ? "" : to.folder + "/";
  Replacement replacement(folder, prefix);
  ScoreStream fpout;
  std::string document;
  std::vector<WavVoice> wavs;  // with --wav, the documents to render
  bool written = for_each_voice(scan, [&](std::size_t number, const VoiceName& name) {
    char out[kScoreNameSize];
    file_name(out, number, options);
    fpout.clear();
    printscore(fpout, name);
    const std::string_view score = fpout.str();
    if (!options.csd && !options.wav) return replacement.add(out, score);
    char wav[kScoreNameSize];
    std::copy(std::begin(out), std::end(out), std::begin(wav));
    replace_extension(wav, "wav");
    document.clear();
    write_csd(document, wav, global.ALGORITHM + 1, score);
    if (!options.wav) return replacement.add(out, document);
    WavVoice& voice = wavs.emplace_back(WavVoice{number, {}, std::move(document)});
    std::copy(std::begin(wav), std::end(wav), std::begin(voice.name));
    return true;
  });
  if (written && options.wav) written = render_wavs(path, wavs, replacement, prefix, options);
  if (written && replacement.commit()) return true;
  (void)replacement.discard();  // reports what it cannot remove
  return false;
}

}  // namespace

BankStatus convert_bank(const char* path, const Destination& to, const Options& options) {
  FileScan scan{};
  bool close_failed = false;
  if (!load(path, scan, close_failed)) return BankStatus::kFailed;
  warn(path, scan);
  if ((options.csd || options.wav) && !every_algorithm_has_an_orchestra(path, scan)) {
    return BankStatus::kFailed;
  }
  if (options.list) {
    (void)for_each_voice(scan, [&options](std::size_t number, const VoiceName& name) {
      char out[kScoreNameSize];
      file_name(out, number, options);
      std::printf("%-18s %3d  ", out, global.ALGORITHM + 1);
      print_listed_name(name);
      return true;
    });
    return close_failed ? BankStatus::kCloseFailed : BankStatus::kConverted;
  }
  const int folder = open_folder(to);
  if (folder == -1) {
    std::printf("Cannot create folder %s\n", to.folder.c_str());
    return BankStatus::kFailed;
  }
  const bool written = write_scores(path, scan, to, folder, options);
  if (folder != AT_FDCWD) (void)close(folder);  // only read: nothing is lost
  if (!written) return BankStatus::kFailed;
  return close_failed ? BankStatus::kCloseFailed : BankStatus::kConverted;
}
