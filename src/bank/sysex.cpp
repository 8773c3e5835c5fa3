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

// True when every byte is a 7-bit data byte, as the voices of a dump are.
bool all_data_bytes(const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if ((bytes[i] & ~kDataMask) != 0) return false;
  }
  return true;
}

// True when the file opens with F0 43: a Yamaha message, whatever follows.
bool opens_as_yamaha_message(const unsigned char* bytes, std::size_t size) {
  return size >= 2 && bytes[0] == kSysexStart && bytes[1] == kYamaha;
}

// The first voice a file of `size` bytes cannot fill, read as a bank from
// byte kHeaderSize.
std::size_t first_incomplete_bank_voice(std::size_t size) {
  return size < kHeaderSize ? 1 : (size - kHeaderSize) / kVoiceSize + 1;
}

// What the search for the next dump message found.
struct Found {
  enum { kDump, kNone, kCutShort } what;
  std::size_t complete;  // with kCutShort: the voices the file still holds whole
};

// The next dump message at or after `at`, into `dump`; `at` moves past it.
Found find_message(const unsigned char* bytes, std::size_t size, std::size_t& at, Dump& dump) {
  for (; at < size; ++at) {  // other messages and stray bytes are skipped
    const Format* format = format_at(bytes + at, size - at);
    if (format == nullptr) continue;
    dump = {format->kind, at, bytes + at + kHeaderSize, false, 0, false};
    std::size_t end = at + kHeaderSize + format->data_size;
    if (end > size) {
      const std::size_t left = size - at - kHeaderSize;
      return {Found::kCutShort, format->kind == DumpKind::kBank ? left / kVoiceSize : 0};
    }
    dump.has_checksum = end < size && (bytes[end] & ~kDataMask) == 0;
    if (dump.has_checksum) dump.checksum = bytes[end++];
    dump.has_end = end < size && bytes[end] == kSysexEnd;
    if (dump.has_end) ++end;
    at = end;
    return {Found::kDump, 0};
  }
  return {Found::kNone, 0};
}

}  // namespace

FileScan scan_file(const unsigned char* bytes, std::size_t size) {
  FileScan scan = {bytes, size, Framing::kDumps, 0, 0};
  if (size == kVoiceDataSize && all_data_bytes(bytes, size)) {
    scan.framing = Framing::kHeaderless;
    scan.voices = kVoiceCount;
    return scan;
  }
  std::size_t at = 0;
  Dump dump{};
  Found found{};
  while ((found = find_message(bytes, size, at, dump)).what == Found::kDump) {
    scan.voices += voice_count(dump);
  }
  if (found.what == Found::kCutShort) {
    scan.framing = Framing::kIncomplete;
    scan.incomplete_voice = scan.voices + found.complete + 1;
  } else if (scan.voices == 0 && !opens_as_yamaha_message(bytes, size)) {
    scan.framing = Framing::kNoDump;
  } else if (scan.voices == 0 && size < kBankSize) {
    scan.framing = Framing::kIncomplete;
    scan.incomplete_voice = first_incomplete_bank_voice(size);
  } else if (scan.voices == 0) {
    scan.framing = Framing::kUncheckedHeader;
    scan.voices = kVoiceCount;
  }
  return scan;
}

bool next_dump(const FileScan& scan, std::size_t& at, Dump& dump) {
  switch (scan.framing) {
    case Framing::kDumps:
      return find_message(scan.bytes, scan.size, at, dump).what == Found::kDump;
    case Framing::kHeaderless:
    case Framing::kUncheckedHeader: {
      if (at != 0) return false;
      const std::size_t voices = scan.framing == Framing::kHeaderless ? 0 : kHeaderSize;
      dump = {DumpKind::kBank, voices, scan.bytes + voices, false, 0, false};
      at = scan.size;
      return true;
    }
    case Framing::kIncomplete:
    case Framing::kNoDump:
      break;
  }
  return false;
}

unsigned char data_checksum(const Dump& dump) {
  const std::size_t size = dump.kind == DumpKind::kBank ? kVoiceDataSize : kSingleVoiceSize;
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += dump.data[i];
  return static_cast<unsigned char>((0u - sum) & kDataMask);
}

std::size_t voice_count(const Dump& dump) {
  return dump.kind == DumpKind::kBank ? kVoiceCount : 1;
}

Voice dump_voice(const Dump& dump, std::size_t index) {
  if (dump.kind == DumpKind::kBank) return decode_voice(dump.data + index * kVoiceSize);
  return decode_single_voice(dump.data);
}
