// io_floor BANK NAME:SIZE...
// The least a converter of BANK can do: read the bank once and create each
// NAME with SIZE bytes in one write, formatting nothing. The benchmark
// compares dx7sco with it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: io_floor BANK NAME:SIZE...\n");
    return 2;
  }
  static char bank[4102];  // the header and 32 voices, as much as dx7sco reads
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0 || read(in, bank, sizeof bank) < 0 || close(in) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> text;
  for (int i = 2; i < argc; ++i) {
    char* colon = std::strrchr(argv[i], ':');
    if (colon == nullptr) return 2;
    *colon = '\0';
    const auto size = static_cast<std::size_t>(std::strtoul(colon + 1, nullptr, 10));
    if (text.size() < size) text.resize(size, 'x');
    const int out = open(argv[i], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0 || write(out, text.data(), size) != static_cast<ssize_t>(size) || close(out) != 0) {
      std::perror(argv[i]);
      return 1;
    }
  }
  return 0;
}
