#include "render/wav_file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The start of every WAV file: "RIFF", the size of the rest of the file
// (32 bits, little-endian), "WAVE".
constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kRiffSizeAt = 4;
constexpr std::size_t kWaveTagAt = 8;
constexpr std::size_t kRiffTagAndSize = 8;  // bytes the RIFF size does not count

std::uint64_t little_endian_32(const unsigned char* bytes) {
  constexpr unsigned kBitsPerByte = 8;
  std::uint64_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << kBitsPerByte | bytes[i];
  return value;
}

bool read_all(int fd, unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool is_whole_wav_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char header[kRiffHeaderSize];
  struct stat st = {};
  const bool read_header = read_all(fd, header, sizeof header) && fstat(fd, &st) == 0;
  (void)close(fd);  // only read: nothing is lost if closing fails
  return read_header && std::memcmp(header, "RIFF", 4) == 0 &&
         std::memcmp(header + kWaveTagAt, "WAVE", 4) == 0 &&
         little_endian_32(header + kRiffSizeAt) + kRiffTagAndSize ==
             static_cast<std::uint64_t>(st.st_size);
}
