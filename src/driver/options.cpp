/*
 * Turns the command line into an Options for main and holds the help text. Options are read first,
 * then whatever is left becomes the list of banks, and only then are the combinations checked. The
 * strings stored in Options are pointers into argv, so argv must outlive it.
 */
#include "driver/options.h"

#include <getopt.h>

namespace {

// Starts above every character code, so a long-only option can't be mistaken for a letter: 'd' is
// 100, kOrc is 257.
enum LongOnly { kCsd = 256, kOrc, kList, kVersion };

constexpr option kLongOptions[] = {
    {"directory", required_argument, nullptr, 'd'},  // the same as -d
    {"tree", no_argument, nullptr, 't'},             // the same as -t
    {"csd", no_argument, nullptr, kCsd},             // documents, not scores
    {"orc", no_argument, nullptr, kOrc},             // a bank's orchestra, not scores
    {"list", no_argument, nullptr, kList},           // print, write nothing
    {"help", no_argument, nullptr, 'h'},             // the same as -h
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

Command parse_options(int argc, char** argv, Options& options) {
  // getopt_long names the program by argv[0] in its messages; every message
  // of the tool begins "dx7sco: ", whatever path it was started by.
  static char program[] = "dx7sco";
  // Static, because argv[0] still points at it after the return.
  argv[0] = program;
  for (int c; (c = getopt_long(argc, argv, "d:ht", kLongOptions, nullptr)) != -1;) {
    switch (c) {
      case 'd':
        // Given twice, the last -d wins.
        options.directory = optarg;
        break;
      case 't':
        options.tree = true;
        break;
      case kCsd:
        options.csd = true;
        break;
      case kOrc:
        options.orc = true;
        break;
      case kList:
        options.list = true;
        break;
      case 'h':
        // Returns before the banks are counted, so -h works without one; a bad option ahead of it
        // still ends in the usage error.
        return Command::kHelp;
      case kVersion:
        return Command::kVersion;
      default:  // getopt_long has said what is wrong
        return Command::kUsageError;
    }
  }
  // optind is now the first argument that is no option: for "dx7sco -d out a.syx b.syx" it is 3 of
  // 5, which leaves 2 banks.
  options.banks = argv + optind;
  options.bank_count = static_cast<std::size_t>(argc - optind);
  if (options.bank_count == 0) {
    (void)std::fprintf(stderr, "dx7sco: no bank given\n");
    return Command::kUsageError;
  }
  // Checked after the loop, so the order of the two doesn't matter; --list goes with either.
  if (options.csd && options.orc) {
    (void)std::fprintf(stderr, "dx7sco: --csd and --orc cannot be given together\n");
    return Command::kUsageError;
  }
  return Command::kConvert;
}

// The caller picks the stream: main sends requested help to standard output and a usage error's to
// standard error.
void print_usage(std::FILE* to) {
  (void)std::fputs(
      "usage: dx7sco [-d DIR] [-t] [--csd | --orc] [--list] BANK...\n"
      "Converts each voice of each DX7 dump file BANK into a Csound test score.\n"
      "  -d, --directory DIR  write into DIR (created if needed) instead of the\n"
      "                       current folder; with several banks, each bank goes\n"
      "                       into a folder of its own inside DIR, named after it\n"
      "  -t, --tree           each bank, even one alone, goes into DIR/ and its\n"
      "                       path as given, without its extension and without\n"
      "                       . and .. (banks/a/brass.syx: DIR/banks/a/brass/)\n"
      "      --csd            write complete Csound documents (.csd) instead, each\n"
      "                       rendering its voice to a WAV file of its name\n"
      "      --orc            write one orchestra a bank instead, STEM.orc in DIR,\n"
      "                       each voice an instrument STEM_NN for your own piece\n"
      "      --list           print each voice's score name, algorithm and name;\n"
      "                       write nothing\n"
      "  -h, --help           print this help\n"
      "      --version        print the version\n",
      to);
}
