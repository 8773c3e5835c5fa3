// A 32-voice bank file: its header, the packed voices, and the checks made
// before anything is converted.
#pragma once

#include <cstddef>

#include "bank/voice.h"

constexpr std::size_t kHeaderSize = 6;  // system-exclusive header, never examined
constexpr std::size_t kVoiceCount = 32;
constexpr std::size_t kVoiceDataSize = kVoiceCount * kVoiceSize;  // 4096
constexpr unsigned char kSysexStart = 0xF0;  // first byte of every dump with a header

// The part of a bank file that is converted: anything after the last voice
// (checksum, end of exclusive, a second bank) is never read.
struct dx7_bank {
  unsigned char header[kHeaderSize];
  unsigned char voices[kVoiceCount][kVoiceSize];
};
static_assert(sizeof(dx7_bank) == kHeaderSize + kVoiceDataSize, "no padding in a bank");

// Reads up to sizeof(dx7_bank) bytes of the open file `fpin` into `bank`,
// stopping early only at end of file. Returns the number of bytes read, or
// -1 when reading fails (the path names a directory, an I/O error).
long read_bank(int fpin, dx7_bank& bank);

// Checks the `size` bytes read into `bank`. A file of exactly the voice data,
// not opening with kSysexStart, is a dump saved without its header: its
// voices are moved into place and the header cleared. Returns 0 when all 32
// voices are complete, otherwise the number (1..32) of the first voice the
// data cannot fill.
int complete_bank(dx7_bank& bank, std::size_t size);
