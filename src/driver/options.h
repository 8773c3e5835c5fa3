// The command line:
//   dx7sco [-d DIR] [-t] [--csd | --orc | --wav [-j N] [--float]] [--list] BANK...
//   dx7sco --html [-d DIR] [-t] [-j N] BANK...
#pragma once

#include <cstddef>
#include <cstdio>

struct Options {
  const char* directory = nullptr;  // -d DIR: where the scores go, created if needed
  bool tree = false;                // -t: each bank into DIR/ + its path, less its extension
  bool csd = false;                 // --csd: complete Csound documents instead of scores
  bool orc = false;                 // --orc: one orchestra of named instruments a bank
  bool wav = false;                 // --wav: render each voice into a WAV file instead
  unsigned jobs = 0;                // -j N: voices rendered at once; 0 for one per core
  bool float_samples = false;       // --float: 32-bit float WAV files, not 24-bit PCM
  bool list = false;                // --list: print the voices, write nothing
  const char* midi = nullptr;       // --midi SONG.mid: render it through the bank
  bool html = false;                // --html: pages to browse and hear the voices, a manifest
  char** banks = nullptr;           // in the order given
  std::size_t bank_count = 0;
};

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
