#include "bank/sysex.h"

#include <cstring>

namespace {

constexpr unsigned char kYamaha = 0x43;
constexpr unsigned char kChannelMask = 0xF0;  // the third byte is 0n

// The format byte and byte count after F0 43 0n.
struct Format {
  DumpKind kind;
  unsigned char bytes[3];
  std::size_t data_size;
};
constexpr Format kFormats[] = {
    {DumpKind::kBank, {0x09, 0x20, 0x00}, kVoiceDataSize},
    {DumpKind::kSingleVoice, {0x00, 0x01, 0x1B}, kSingleVoiceSize},
};

// The format of the dump whose header starts at `at`, or nullptr.
const Format* format_at(const unsigned char* at, std::size_t left) {
  if (left < kHeaderSize || at[0] != kSysexStart || at[1] != kYamaha ||
      (at[2] & kChannelMask) != 0) {
    return nullptr;
  }
  for (const Format& format : kFormats) {
    if (std::memcmp(at + 3, format.bytes, sizeof format.bytes) == 0) return &format;
  }
  return nullptr;
}

unsigned char checksum_of(const unsigned char* data, std::size_t size) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += data[i];
  return static_cast<unsigned char>((0u - sum) & kDataMask);
}

// The first voice a file of `size` bytes cannot fill, read as a bank from
// byte kHeaderSize.
std::size_t first_incomplete_bank_voice(std::size_t size) {
  return size < kHeaderSize ? 1 : (size - kHeaderSize) / kVoiceSize + 1;
}

}  // namespace

FileScan scan_file(const unsigned char* bytes, std::size_t size) {
  FileScan scan;
  if (size == kVoiceDataSize && bytes[0] != kSysexStart) {
    scan.headerless = true;
    scan.dumps.push_back({DumpKind::kBank, 0, bytes, false, 0, 0, false});
    return scan;
  }
  std::size_t voices = 0;
  for (std::size_t at = 0; at < size;) {
    const Format* format = format_at(bytes + at, size - at);
    if (format == nullptr) {
      ++at;  // other messages and stray bytes are skipped
      continue;
    }
    Dump dump = {format->kind, at, bytes + at + kHeaderSize, false, 0, 0, false};
    std::size_t end = at + kHeaderSize + format->data_size;
    if (end > size) {
      const std::size_t complete =
          format->kind == DumpKind::kBank ? (size - at - kHeaderSize) / kVoiceSize : 0;
      scan.incomplete_voice = voices + complete + 1;
      return scan;
    }
    dump.data_sum = checksum_of(dump.data, format->data_size);
    dump.has_checksum = end < size && (bytes[end] & ~kDataMask) == 0;
    if (dump.has_checksum) dump.checksum = bytes[end++];
    dump.has_end = end < size && bytes[end] == kSysexEnd;
    if (dump.has_end) ++end;
    scan.dumps.push_back(dump);
    voices += voice_count(dump);
    at = end;
  }
  if (!scan.dumps.empty()) return scan;
  if (size < kBankSize) {
    scan.incomplete_voice = first_incomplete_bank_voice(size);
    return scan;
  }
  scan.no_header = true;
  scan.dumps.push_back({DumpKind::kBank, kHeaderSize, bytes + kHeaderSize, false, 0, 0, false});
  return scan;
}

std::size_t voice_count(const Dump& dump) {
  return dump.kind == DumpKind::kBank ? kVoiceCount : 1;
}

void read_dump_voice(const Dump& dump, std::size_t index, VoiceName& name) {
  if (dump.kind == DumpKind::kBank) {
    read_voice(dump.data + index * kVoiceSize, name);
  } else {
    read_single_voice(dump.data, name);
  }
}
