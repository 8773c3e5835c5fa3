// make_bank OUT            writes the demo bank to OUT
// make_bank --random SEED OUT
//                          writes a bank of random in-range voices to OUT

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "examples/bank_maker.h"

int main(int argc, char** argv) {
  std::vector<unsigned char> bank;
  const char* out = nullptr;
  if (argc == 2) {
    bank = demo_bank();
    out = argv[1];
  } else if (argc == 4 && std::strcmp(argv[1], "--random") == 0) {
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0') {
      std::fprintf(stderr, "make_bank: seed must be a decimal number: %s\n", argv[2]);
      return 2;
    }
    bank = random_bank(seed);
    out = argv[3];
  } else {
    std::fprintf(stderr, "usage: make_bank OUT | make_bank --random SEED OUT\n");
    return 2;
  }
  std::FILE* file = std::fopen(out, "wb");
  if (file == nullptr) {
    std::perror(out);
    return 1;
  }
  const bool written = std::fwrite(bank.data(), 1, bank.size(), file) == bank.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "make_bank: could not write %s\n", out);
    std::remove(out);
    return 1;
  }
  return 0;
}
