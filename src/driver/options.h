// The command line: dx7sco [-d DIR] [--list] BANK...
#pragma once

#include <cstdio>
#include <vector>

struct Options {
  const char* directory = nullptr;  // -d DIR: where the scores go, created if needed
  bool list = false;                // --list: print the voices, write nothing
  std::vector<const char*> banks;   // in the order given
};

enum class Command {
  kConvert,     // convert (or list) options.banks
  kHelp,        // --help
  kVersion,     // --version
  kUsageError,  // the problem is already printed to standard error
};

// Parses `argv` with getopt_long. Needs at least one argument.
Command parse_options(int argc, char** argv, Options& options);

void print_usage(std::FILE* to);
