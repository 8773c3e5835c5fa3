// Finding the DX7 voice dumps in a file: 32-voice banks and single voices,
// in file order, wherever they stand among other messages.
#pragma once

#include <cstddef>

#include "bank/single_voice.h"
#include "bank/voice.h"

// Every dump opens with F0 43 0n (n the MIDI channel, 0..15), a format
// byte and a 14-bit byte count; then the data, a checksum and F7.
constexpr std::size_t kHeaderSize = 6;
constexpr unsigned char kSysexStart = 0xF0;
constexpr unsigned char kSysexEnd = 0xF7;
constexpr unsigned char kDataMask = 0x7F;  // data bytes, count and checksum are 7-bit

constexpr std::size_t kVoiceCount = 32;                           // voices in a bank
constexpr std::size_t kVoiceDataSize = kVoiceCount * kVoiceSize;  // 4096
constexpr std::size_t kBankSize = kHeaderSize + kVoiceDataSize;   // 4102: header and voices

// Files larger than this are refused: a dump collection of that size would
// hold some 8000 voices.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 20;
// More voices than a file within kMaxFileSize can hold. Dumps never overlap,
// and each voice takes at least kBankSize / kVoiceCount bytes of the file
// (a bank's header and voices, shared by its 32 voices); a single voice
// takes more. The fullest file, 255 banks and 15 single voices, all without
// checksum and F7, holds 8175.
constexpr std::size_t kMaxVoicesPerFile = kMaxFileSize * kVoiceCount / kBankSize;  // 8180
static_assert((kHeaderSize + kSingleVoiceSize) * kVoiceCount >= kBankSize,
              "a single voice takes no fewer bytes than a voice of a bank");

enum class DumpKind {
  kBank,         // 32 packed voices
  kSingleVoice,  // one unpacked voice
};

// One dump found in a file.
struct Dump {
  DumpKind kind;
  std::size_t offset;         // of its F0 in the file; of its voices if it has no header
  const unsigned char* data;  // kVoiceDataSize or kSingleVoiceSize bytes
  bool has_checksum;          // a 7-bit byte follows the data
  unsigned char checksum;     // that byte
  bool has_end;               // F7 follows
};

// How a file holds its voices.
enum class Framing {
  kDumps,            // in the dump messages found in it
  kHeaderless,       // it is the 32 voices of a bank and nothing else
  kUncheckedHeader,  // no dump was found, but the file opens as a Yamaha
                     // message does: a bank behind a header of unknown bytes
  kIncomplete,       // refused: a dump, or the file read as a bank, ends early
  kNoDump,           // refused: no dump, and nothing that opens like one
};

// What a file holds, found without keeping a list of its dumps.
struct FileScan {
  const unsigned char* bytes;
  std::size_t size;
  Framing framing;
  std::size_t voices;            // across the file, unless refused
  std::size_t incomplete_voice;  // with kIncomplete: the number (1.., counted
                                 // across the file) of the first voice that
                                 // the file ends before completing
};

// Reads the `size` bytes at `bytes`, which must outlive the result. A file
// of exactly kVoiceDataSize bytes, all of them 7-bit data bytes, is a bank
// saved without its header. A file with no dump in it that opens with F0 43 is a
// bank whose header is not checked, cut short if it holds fewer than
// kBankSize bytes. Any other file holds no dump.
FileScan scan_file(const unsigned char* bytes, std::size_t size);

// The dump of a file that is not kIncomplete that starts at or after `at`,
// in file order; `at` moves past it. False when no dump is left.
bool next_dump(const FileScan& scan, std::size_t& at, Dump& dump);

// 32 for a bank, 1 for a single voice.
std::size_t voice_count(const Dump& dump);

// The checksum that the data of `dump` calls for: minus the sum of its
// bytes, in 7 bits.
unsigned char data_checksum(const Dump& dump);

// Voice `index` (0..voice_count - 1) of `dump`.
Voice dump_voice(const Dump& dump, std::size_t index);
