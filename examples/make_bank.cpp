// make_bank [--voices] [--random SEED]... OUT
//   Writes the demo bank to OUT, or with --random a bank of random in-range
//   voices made from SEED; several --random give several banks, one after
//   another in the file. With --voices, every bank's 32 voices are written
//   as 32 single-voice dumps instead.

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "examples/bank_maker.h"
#include "examples/demo_voices.h"

namespace {

using Bytes = std::vector<unsigned char>;

void append(Bytes& file, const bank_voices& voices, bool single) {
  if (!single) {
    const Bytes dump = make_dump(voices);
    file.insert(file.end(), dump.begin(), dump.end());
    return;
  }
  for (const voice_fields& voice : voices) {
    const Bytes dump = make_single_voice_dump(voice);
    file.insert(file.end(), dump.begin(), dump.end());
  }
}

int usage() {
  (void)std::fprintf(stderr, "usage: make_bank [--voices] [--random SEED]... OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr option kOptions[] = {{"voices", no_argument, nullptr, 'v'},
                                 {"random", required_argument, nullptr, 'r'},
                                 {nullptr, 0, nullptr, 0}};
  bool single = false;
  std::vector<unsigned long long> seeds;
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    if (c == 'v') {
      single = true;
    } else if (c == 'r') {
      char* end = nullptr;
      seeds.push_back(std::strtoull(optarg, &end, 10));
      if (*optarg == '\0' || *end != '\0') {
        (void)std::fprintf(stderr, "make_bank: seed must be a decimal number: %s\n", optarg);
        return 2;
      }
    } else {
      return usage();
    }
  }
  if (optind + 1 != argc) return usage();
  const char* out = argv[optind];

  Bytes file;
  if (seeds.empty()) append(file, demo_voices(), single);
  for (const unsigned long long seed : seeds) append(file, random_voices(seed), single);

  std::FILE* stream = std::fopen(out, "wb");
  if (stream == nullptr) {
    std::perror(out);
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), stream) == file.size();
  if (std::fclose(stream) != 0 || !written) {
    (void)std::fprintf(stderr, "make_bank: could not write %s\n", out);
    (void)std::remove(out);
    return 1;
  }
  return 0;
}
