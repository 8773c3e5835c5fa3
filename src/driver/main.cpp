// dx7sco [-d DIR] [--csd | --wav [-j N] [--float]] [--list] BANK...:
// converts every voice of DX7 dump files into Csound test scores,
// patch01ALG05.sco and so on, or documents, or renders them into sound.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "driver/convert.h"
#include "driver/options.h"
#include "driver/temp_files.h"
#include "render/csound_library.h"

#ifndef DX7SCO_VERSION
#error "DX7SCO_VERSION is set by the build"
#endif

namespace {

// The bank's file name without its folder and its last extension:
// "banks/brass.syx" gives "brass".
std::string bank_stem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string join(const char* folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// One bank goes into the folder given (or the current one); several banks
// each into a folder of its own inside it.
Destination destination_of(const Options& options, std::size_t bank) {
  if (options.bank_count == 1) {
    const bool given = options.directory != nullptr;
    return {given ? options.directory : "", given};
  }
  const std::string stem = bank_stem(options.banks[bank]);
  return {options.directory != nullptr ? join(options.directory, stem) : stem, true};
}

// Refuses, before anything is written, banks that would share a folder.
bool folders_are_distinct(const Options& options) {
  std::vector<std::pair<std::string, std::size_t>> folders;
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    folders.emplace_back(destination_of(options, i).folder, i);
  }
  std::sort(folders.begin(), folders.end());
  for (std::size_t i = 1; i < folders.size(); ++i) {
    if (folders[i].first == folders[i - 1].first) {
      std::printf("Banks %s and %s would share the folder %s\n",
                  options.banks[folders[i - 1].second], options.banks[folders[i].second],
                  folders[i].first.c_str());
      return false;
    }
  }
  return true;
}

// Every message must reach the user: a listing or a help text that cannot
// be written is a failure too.
int finish(int status) {
  if (std::fflush(stdout) != 0) {
    (void)std::fprintf(stderr, "dx7sco: standard output: %s\n", std::strerror(errno));
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("Cannot open file %s\n", "(null)");
    return finish(1);
  }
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
      print_usage(stderr);
      return 2;
  }
  // A listing writes nothing, so banks may share a folder there.
  if (options.bank_count > 1 && !options.list && !folders_are_distinct(options)) {
    return finish(1);
  }

  // Rendering needs Csound's library, loaded only now that it is asked for.
  if (options.wav && !options.list && csound_library() == nullptr) {
    std::printf("Csound's library libcsound64 is not installed\n");
    return finish(1);
  }

  install_signal_handlers();
  bool failed = false;
  bool close_failed = false;
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    if (options.list && options.bank_count > 1) std::printf("%s:\n", options.banks[i]);
    switch (convert_bank(options.banks[i], destination_of(options, i), options)) {
      case BankStatus::kConverted:
        break;
      case BankStatus::kFailed:
        failed = true;
        break;
      case BankStatus::kCloseFailed:
        close_failed = true;
        break;
    }
  }
  // As ever, a bank that cannot be closed after a full run gives 255, the
  // system's value for a failed close; any other failure gives 1.
  constexpr int kCloseFailedStatus = 255;
  return finish(failed ? 1 : close_failed ? kCloseFailedStatus : 0);
}
