// Writes the 32 orchestras, alg01.orc to alg32.orc, into the folder named
// on the command line.
#include <cstdio>
#include <string>

#include "orchestra/algorithms.h"
#include "orchestra/orchestra.h"

namespace {

// Writes `text` to the file `path`; false, with a message, when any step fails.
bool write_text(const std::string& text, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    std::perror(path);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    (void)std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fprintf(stderr, "usage: make_orchestras DIR\n");
    return 2;
  }
  for (int number = 1; number <= kAlgorithmCount; ++number) {
    char name[16];
    (void)std::snprintf(name, sizeof name, "/alg%02d.orc", number);
    std::string text;
    write_orchestra(text, number);
    if (!write_text(text, (argv[1] + std::string(name)).c_str())) return 1;
  }
  return 0;
}
