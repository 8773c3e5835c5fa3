#include "cli/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>

#include "writers/destination.h"

namespace {

enum LongOnly {
  kCsd = 256,
  kOrc,
  kWav,
  kFloat,
  kList,
  kVersion,
  kMidi,
  kHtml,
  kNumber,
  kRate,
  kVoice,
  kSet,
  kDrop,
};

// More renders at once than this would only crowd the machine.
constexpr unsigned long kMaxJobs = 1024;

// The largest first instrument number of --number: the banks after the
// first count on from it in hundreds.
constexpr long kMaxFirstInstrument = 20000;  // the mix, instrument 30000, comes after

// --number N, with --orc: a whole number from 1 to kMaxFirstInstrument.
bool parse_number(const char* text, Options& options) {
  if (options.output != Output::kOrchestra) {
    (void)std::fprintf(stderr, "dx7sco: --number goes with --orc\n");
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  // (strtol takes blanks and a sign before the digits: only digits are a number here)
  if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || n < 1 ||
      n > kMaxFirstInstrument) {
    (void)std::fprintf(stderr, "dx7sco: --number needs a number from 1 to %ld, not '%s'\n",
                       kMaxFirstInstrument, text);
    return false;
  }
  options.first_instrument = static_cast<int>(n);
  return true;
}

// With --orc, the last bank's instruments end below the mix's number:
// Csound runs instruments in the order of their numbers, and a voice after
// the mix would reach it a block late.
bool numbers_fit(const Options& options) {
  constexpr long kMixNumber = 30000;
  if (options.output != Output::kOrchestra) return true;
  const long last =
      options.first_instrument + kInstrumentsABank * static_cast<long>(options.bank_count) - 1;
  if (last < kMixNumber) return true;
  (void)std::fprintf(stderr,
                     "dx7sco: %zu banks from instrument %d would number instruments up to %ld, "
                     "but the mix is instrument %ld: give a smaller --number or fewer banks\n",
                     options.bank_count, options.first_instrument, last, kMixNumber);
  return false;
}

// -d DIR: any name but an empty one, which names no folder.
bool parse_directory(const char* text, Options& options) {
  if (*text == '\0') {
    (void)std::fprintf(stderr, "dx7sco: -d needs a folder's name, not an empty one\n");
    return false;
  }
  options.directory = text;
  return true;
}

// --rate, --voice or --set (`option`), each of the song's.
bool parse_song_option(int option, const char* text, Options& options) {
  options.song_settings = true;
  switch (option) {
    case kRate:
      return parse_rate(text, options.song);
    case kVoice:
      return parse_voice(text, options.song);
    default:
      return parse_setting(text, options.song);
  }
}

// -j N: a whole number from 1 to kMaxJobs.
bool parse_jobs(const char* text, unsigned& jobs) {
  char* end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || n == 0 || n > kMaxJobs || *text == '-') {
    (void)std::fprintf(stderr, "dx7sco: -j needs a number from 1 to %lu, not '%s'\n", kMaxJobs,
                       text);
    return false;
  }
  jobs = static_cast<unsigned>(n);
  return true;
}

constexpr option kLongOptions[] = {
    {"directory", required_argument, nullptr, 'd'},  // the same as -d
    {"tree", no_argument, nullptr, 't'},             // the same as -t
    {"csd", no_argument, nullptr, kCsd},             // documents, not scores
    {"orc", no_argument, nullptr, kOrc},             // a bank's orchestra, not scores
    {"wav", no_argument, nullptr, kWav},             // rendered sound, not scores
    {"midi", required_argument, nullptr, kMidi},     // a MIDI file rendered through the bank
    {"jobs", required_argument, nullptr, 'j'},       // the same as -j
    {"float", no_argument, nullptr, kFloat},         // float samples in the WAV files
    {"list", no_argument, nullptr, kList},           // print, write nothing
    {"help", no_argument, nullptr, 'h'},             // the same as -h
    {"version", no_argument, nullptr, kVersion},
    {"html", no_argument, nullptr, kHtml},            // pages, sound files and a manifest
    {"number", required_argument, nullptr, kNumber},  // the orchestra's first instrument number
    {"rate", required_argument, nullptr, kRate},      // the song's sample rate
    {"voice", required_argument, nullptr, kVoice},    // the song's voice before a program change
    {"set", required_argument, nullptr, kSet},        // a function setting for the song
    {"drop", no_argument, nullptr, kDrop},            // with --html: take banks out
    {nullptr, 0, nullptr, 0},
};

// The output options given; at most one may be, and each goes with some
// of the other options only.
struct OutputsAsked {
  bool csd = false;
  bool orc = false;
  bool wav = false;
  bool html = false;
  bool drop = false;
};

// False, with the reason on standard error, when the options given do not
// go together.
bool outputs_agree(const OutputsAsked& asked, const Options& options) {
  const auto [csd, orc, wav, html, drop] = asked;
  const char* problem = nullptr;
  const bool midi = options.midi != nullptr;
  if (int(csd) + int(orc) + int(wav) > 1) {
    problem = "--csd, --orc and --wav exclude each other";
  } else if (html && (csd || orc || wav || options.list || midi)) {
    problem = "--html goes with none of --csd, --orc, --wav, --midi and --list";
  } else if (drop && (!html || options.jobs != 0)) {
    problem = "--drop goes with --html, -d and -t only";
  } else if (midi && (csd || orc || wav || options.list || options.tree || options.jobs != 0)) {
    problem = "--midi goes with -d, --float, --rate, --voice and --set only";
  } else if (!midi && options.song_settings) {
    problem = "--rate, --voice and --set go with --midi";
  } else if (!wav && !html && options.jobs != 0) {  // pages render the voices too
    problem = "-j goes with --wav or --html";
  } else if (!wav && !midi && options.float_samples) {
    problem = "--float goes with --wav or --midi";
  }
  if (problem == nullptr) return true;
  (void)std::fprintf(stderr, "dx7sco: %s\n", problem);
  return false;
}

// The one output the options that agree ask for.
Output output_of(const OutputsAsked& asked, const Options& options) {
  if (asked.csd) return Output::kDocuments;
  if (asked.orc) return Output::kOrchestra;
  if (asked.wav) return Output::kWavs;
  if (options.midi != nullptr) return Output::kSong;
  if (asked.html) return Output::kPages;
  return Output::kScores;
}

}  // namespace

Command parse_options(int argc, char** argv, Options& options) {
  // getopt_long names the program by argv[0] in its messages; every message
  // of the tool begins "dx7sco: ", whatever path it was started by.
  static char program[] = "dx7sco";
  if (argc < 1) {  // started with no argv[0] at all: no bank either
    (void)std::fprintf(stderr, "dx7sco: no bank given\n");
    return Command::kUsageError;
  }
  argv[0] = program;
  OutputsAsked asked;
  const char* number = nullptr;  // --number's, when given
  for (int c; (c = getopt_long(argc, argv, "d:hj:t", kLongOptions, nullptr)) != -1;) {
    switch (c) {
      case 'd':
        if (!parse_directory(optarg, options)) return Command::kUsageError;
        break;
      case 't':
        options.tree = true;
        break;
      case kCsd:
        asked.csd = true;
        break;
      case kOrc:
        asked.orc = true;
        break;
      case kWav:
        asked.wav = true;
        break;
      case kMidi:
        options.midi = optarg;
        break;
      case 'j':
        if (!parse_jobs(optarg, options.jobs)) return Command::kUsageError;
        break;
      case kFloat:
        options.float_samples = true;
        break;
      case kList:
        options.list = true;
        break;
      case kHtml:
        asked.html = true;
        break;
      case kDrop:
        asked.drop = true;
        options.drop = true;
        break;
      case kNumber:
        number = optarg;
        break;
      case kRate:
      case kVoice:
      case kSet:
        if (!parse_song_option(c, optarg, options)) return Command::kUsageError;
        break;
      case 'h':
        return Command::kHelp;
      case kVersion:
        return Command::kVersion;
      default:  // getopt_long has said what is wrong
        return Command::kUsageError;
    }
  }
  if (!outputs_agree(asked, options)) return Command::kUsageError;
  options.output = output_of(asked, options);
  if (number != nullptr && !parse_number(number, options)) return Command::kUsageError;
  options.banks = argv + optind;
  options.bank_count = static_cast<std::size_t>(argc - optind);
  if (options.bank_count == 0) {
    (void)std::fprintf(stderr, "dx7sco: no bank given\n");
    return Command::kUsageError;
  }
  if (!numbers_fit(options)) return Command::kUsageError;
  if (options.output == Output::kSong && options.bank_count > 1) {
    (void)std::fprintf(stderr, "dx7sco: --midi plays one bank\n");
    return Command::kUsageError;
  }
  return Command::kConvert;
}

void print_usage(std::FILE* to) {
  (void)std::fputs(
      "usage: dx7sco [-d DIR] [-t] [--csd | --orc [--number N] | --wav [-j N] [--float]]\n"
      "              [--list] [--] BANK...\n"
      "       dx7sco --midi SONG.mid [-d DIR] [--float] [--rate HZ] [--voice N]\n"
      "              [--set NAME=VALUE]... [--] BANK\n"
      "       dx7sco --html [-d DIR] [-t] [-j N] [--] BANK...\n"
      "       dx7sco --html --drop [-d DIR] [-t] [--] BANK...\n"
      "Converts each voice of each DX7 dump file BANK into a Csound test score,\n"
      "a complete Csound document or a WAV file, or each bank into an orchestra,\n"
      "or plays a MIDI file with a bank's voices.\n"
      "  -d, --directory DIR  write into DIR (created if needed) instead of the\n"
      "                       current folder; with several banks, each bank goes\n"
      "                       into a folder of its own inside DIR, named after it\n"
      "  -t, --tree           each bank, even one alone, goes into DIR/ and its\n"
      "                       path as given, without its extension and without\n"
      "                       . and .. (banks/a/brass.syx: DIR/banks/a/brass/;\n"
      "                       with --orc: DIR/banks/a/brass.orc)\n"
      "      --csd            write complete Csound documents (.csd) instead, each\n"
      "                       rendering its voice to a WAV file of its name\n"
      "      --orc            write one orchestra a bank instead, STEM.orc in DIR,\n"
      "                       each voice an instrument STEM_NN for your own piece\n"
      "      --number N       with --orc, number the first bank's instruments from N\n"
      "                       (default 101), each further bank's 100 on\n"
      "      --wav            render each voice through Csound's library into a\n"
      "                       WAV file (48 kHz, 24-bit), patch01ALG01.wav and on\n"
      "  -j, --jobs N         render N voices at once (default: one per core),\n"
      "                       with --wav or --html\n"
      "      --midi SONG.mid  render the MIDI file through the bank's voices into\n"
      "                       SONG.wav (48 kHz, 24-bit, stereo, each channel\n"
      "                       panned by its CC 10): every channel plays voice 1\n"
      "                       until a program change (0..31) picks another\n"
      "      --rate HZ        with --midi, render at 44100, 48000 or 96000 Hz\n"
      "      --voice N        with --midi, channels play voice N (1..32) until a\n"
      "                       program change\n"
      "      --set NAME=VALUE with --midi, a function setting of the DX7: bend=0..12\n"
      "                       (semitones), step=0..12, mono=0|1, porta=0..127,\n"
      "                       gliss=0|1, and wheel, foot, breath or pressure=R,P,A,E\n"
      "                       (range 0..99, then 0|1 for pitch, amplitude, EG bias)\n"
      "      --html           write index.html, voices.csv and a page per bank, in\n"
      "                       a folder of its own, of each voice's algorithm,\n"
      "                       envelopes and rendered phrase (Ogg Vorbis); a run\n"
      "                       adds its banks to those already in DIR\n"
      "      --drop           with --html, take each BANK's pages out of the\n"
      "                       collection in DIR (BANK, named as when it was\n"
      "                       added, need not exist any more)\n"
      "      --float          write 32-bit float samples instead of 24-bit\n"
      "      --list           print each voice's score name, algorithm and name\n"
      "                       (with --orc, its instrument's name); write nothing\n"
      "  -h, --help           print this help\n"
      "      --version        print the version\n"
      "  --                   end the options: a BANK after it may begin with -\n",
      to);
}
