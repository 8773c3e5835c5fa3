// The command line:
//   dx7sco [-d DIR] [-t] [--csd | --orc [--number N] | --wav [-j N] [--float]] [--list] BANK...
//   dx7sco --midi SONG.mid [-d DIR] [--float] [--rate HZ] [--voice N] [--set NAME=VALUE]... BANK
//   dx7sco --html [-d DIR] [-t] [-j N] BANK...
//   dx7sco --html --drop [-d DIR] [-t] BANK...
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "cli/song_settings.h"

// What a run writes for each bank; the options that pick one exclude the
// others.
enum class Output {
  kScores,     // a test score per voice (no option)
  kDocuments,  // --csd: a complete Csound document per voice
  kOrchestra,  // --orc: one orchestra of named instruments a bank
  kWavs,       // --wav: a WAV file per voice, rendered through Csound's library
  kSong,       // --midi SONG.mid: the song played by the bank, one WAV file
  kPages,      // --html: pages to browse and hear the voices, and a manifest
};

// True for the outputs that render sound through Csound's library.
constexpr bool renders(Output output) {
  return output == Output::kWavs || output == Output::kSong || output == Output::kPages;
}

// True for the outputs that play each voice on its algorithm's orchestra,
// a damaged voice past algorithm 32 on that of the byte's low 5 bits: all
// but the scores.
constexpr bool needs_orchestras(Output output) {
  return output != Output::kScores;
}

struct Options {
  const char* directory = nullptr;  // -d DIR: where the scores go, created if needed
  bool tree = false;                // -t: each bank into DIR/ + its path, less its extension
  Output output = Output::kScores;  // --csd, --orc, --wav, --midi or --html
  int first_instrument = 101;       // --number N: the first bank's first instrument number
  unsigned jobs = 0;                // -j N: voices rendered at once; 0 for one per core
  bool float_samples = false;       // --float: 32-bit float WAV files, not 24-bit PCM
  bool list = false;                // --list: print the voices, write nothing
  bool drop = false;                // --drop, with --html: take the banks out of the pages
  const char* midi = nullptr;       // --midi SONG.mid: the song, with Output::kSong
  SongSettings song;                // --rate, --voice and --set, with --midi
  bool song_settings = false;       // one of those was given
  double song_end = 0;              // s: the song's last event, once its file is read
  char** banks = nullptr;           // in the order given
  std::size_t bank_count = 0;
};

// The folder given with -d, "" for the current one.
inline std::string given_folder(const Options& options) {
  return options.directory == nullptr ? "" : options.directory;
}

enum class Command {
  kConvert,     // convert (or list) options.banks
  kHelp,        // --help
  kVersion,     // --version
  kUsageError,  // the problem is already printed to standard error
};

// Parses `argv` with getopt_long, which prints what is wrong with it on one
// line; argv[0] becomes "dx7sco". No bank at all, even with no argument, is
// a usage error.
Command parse_options(int argc, char** argv, Options& options);

void print_usage(std::FILE* to);
