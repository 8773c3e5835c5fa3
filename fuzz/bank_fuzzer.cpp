// libFuzzer target: any bytes, read as a dump file, are either refused with
// a voice number that the file could have reached, or give exactly one
// well-formed score for every voice of every dump found, and the dumps
// found are all the dumps the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "bank/sysex.h"
#include "score/score.h"
#include "score/score_name.h"
#include "score/score_stream.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// True when a dump header of either kind starts at `at`: F0 43 0n, then
// 09 20 00 (a bank) or 00 01 1B (a single voice).
bool header_at(const std::uint8_t* at, std::size_t left) {
  if (left < kHeaderSize || at[0] != 0xF0 || at[1] != 0x43 || at[2] > 0x0F) return false;
  return (at[3] == 0x09 && at[4] == 0x20 && at[5] == 0x00) ||
         (at[3] == 0x00 && at[4] == 0x01 && at[5] == 0x1B);
}

std::size_t data_size(const Dump& dump) {
  return dump.kind == DumpKind::kBank ? kVoiceDataSize : kSingleVoiceSize;
}

// The header, the six operator tables, the instrument statement with its
// comments and empty line, and the test notes with the end.
constexpr std::size_t kScoreLines = 52 + 6 * 4 + 7 + 12;

void check_score(const ScoreStream& fpout, const char* out) {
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
  // Csound reads 0xFF as the end of its input.
  check(text.find('\xff') == std::string_view::npos, "no 0xFF byte cuts the score short");
}

// The size of the data that follows the header at `at`.
std::size_t data_size_at(const std::uint8_t* at) {
  return at[3] == 0x09 ? kVoiceDataSize : kSingleVoiceSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxFileSize) return 0;
  const FileScan scan = scan_file(data, size);
  bool any_header = false;
  bool cut_header = false;  // a header whose data runs past the end
  for (std::size_t at = 0; at < size; ++at) {
    if (!header_at(data + at, size - at)) continue;
    any_header = true;
    cut_header = cut_header || at + kHeaderSize + data_size_at(data + at) > size;
  }

  const bool yamaha = size >= 2 && data[0] == 0xF0 && data[1] == 0x43;  // opens like a dump
  if (scan.framing == Framing::kIncomplete) {
    check(scan.incomplete_voice >= 1 &&
              scan.incomplete_voice <= kVoiceCount * (size / kBankSize + 1) +
                                           size / (kHeaderSize + kSingleVoiceSize) + 1,
          "a refusal names a voice the file could reach");
    check(any_header ? cut_header : size < kBankSize && yamaha,
          "only a dump cut short, or a Yamaha message shorter than a bank, is refused");
    return 0;
  }
  if (scan.framing == Framing::kNoDump) {
    bool data_only = size == kVoiceDataSize;  // could be the voices of a bank
    for (std::size_t at = 0; data_only && at < size; ++at) data_only = data[at] < 0x80;
    check(!any_header && !yamaha && !data_only,
          "only a file with nothing like a dump in it holds no dump");
    return 0;
  }
  check(scan.framing == Framing::kDumps || !any_header || scan.framing == Framing::kHeaderless,
        "a file with a dump in it is read as dumps");

  std::size_t voices = 0;
  std::size_t scanned_to = 0;  // no dump may be skipped before this offset
  Dump dump;
  for (std::size_t next = 0; next_dump(scan, next, dump);) {
    if (scan.framing == Framing::kDumps) {
      check(dump.offset >= scanned_to, "dumps in file order, never overlapping");
      for (std::size_t at = scanned_to; at < dump.offset; ++at) {
        check(!header_at(data + at, size - at), "no dump is skipped");
      }
      check(header_at(data + dump.offset, size - dump.offset), "a dump starts at a header");
      check(dump.data == data + dump.offset + kHeaderSize, "its data follows the header");
      scanned_to = dump.offset + kHeaderSize + data_size(dump);
    }
    check(dump.data + data_size(dump) <= data + size, "a dump lies within the file");
    voices += voice_count(dump);
  }
  check(voices == scan.voices && voices > 0, "an accepted file holds the voices it counts");
  check(voices <= kMaxVoicesPerFile, "every voice has a slot for its score");

  ScoreStream fpout;
  char out[kScoreNameSize];
  std::size_t number = 0;
  for (std::size_t next = 0; next_dump(scan, next, dump);) {
    for (std::size_t index = 0; index < voice_count(dump); ++index, ++number) {
      const Voice voice = dump_voice(dump, index);
      make_current(voice);
      score_name(out, {static_cast<int>(number), number_width(voices)}, voice.global.ALGORITHM);
      fpout.clear();
      printscore(fpout, voice.name);
      check_score(fpout, out);
    }
  }
  check(number == voices, "one score per voice");
  return 0;
}
