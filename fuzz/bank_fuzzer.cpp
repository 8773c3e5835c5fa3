// libFuzzer target: any bytes, read as a bank file, are either refused as a
// short bank or give exactly 32 well-formed scores.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "bank/bank.h"
#include "score/score.h"
#include "score/score_stream.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// The bytes as a file, read the way the tool reads a bank.
long read_as_file(const std::uint8_t* data, std::size_t size, dx7_bank& bank) {
  const int fd = memfd_create("bank", MFD_CLOEXEC);
  check(fd >= 0, "memfd_create");
  check(write(fd, data, size) == static_cast<ssize_t>(size), "write to memfd");
  check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
  const long read = read_bank(fd, bank);
  close(fd);
  return read;
}

// The header, the six operator tables, the instrument statement with its
// comments and empty line, and the test notes with the end.
constexpr std::size_t kScoreLines = 52 + 6 * 4 + 7 + 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static dx7_bank bank;
  std::memset(&bank, 0xAA, sizeof bank);  // what a short read must not use
  const long read = read_as_file(data, size, bank);
  check(read == static_cast<long>(std::min(size, sizeof bank)), "whole file read");

  const bool headerless = size == kVoiceDataSize && data[0] != kSysexStart;
  const int missing = complete_bank(bank, static_cast<std::size_t>(read));
  if (size < sizeof bank && !headerless) {
    const std::size_t voices = size < kHeaderSize ? 0 : (size - kHeaderSize) / kVoiceSize;
    check(missing == static_cast<int>(voices) + 1, "first incomplete voice");
    return 0;
  }
  check(missing == 0, "complete bank accepted");

  ScoreStream fpout;
  char out[kScoreNameSize];
  for (int count = 0; count < static_cast<int>(kVoiceCount); ++count) {
    convert_voice(fpout, bank.voices[count], count, out);
    const std::string_view text = fpout.str();
    check(!fpout.bad(), "score formatted");
    check(std::strncmp(out, "patch", 5) == 0, "file name opens with patch");
    check(std::strlen(out) >= 16 && std::strcmp(out + std::strlen(out) - 4, ".sco") == 0,
          "file name ends in .sco");
    check(text.size() >= 3 && text.compare(text.size() - 3, 3, "e\r\n") == 0,
          "score ends with e CR LF");
    // Every carriage return and every line feed is part of a CR LF, so no
    // voice can add, split or end a line: a score has its fixed lines.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string_view::npos;
         at += 2) {
      check(text.compare(at, 2, "\r\n") == 0, "line breaks are CR LF");
      ++lines;
    }
    check(lines == kScoreLines, "a score has its 95 lines");
  }
  return 0;
}
