// The sound of a voice as one number: a hash of the 118 bytes of its packed
// form that are not its name, so that two voices that sound alike match
// whatever they are called and whichever dump they come from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bank/voice.h"

// The sound bytes of `voice`: its six packed operator records and its
// packed voice-wide record, as a 32-voice bank stores them, hashed with
// 64-bit FNV-1a. A single voice hashes as the same voice in a bank does,
// since both are packed the same way first.
std::uint64_t sound_hash(const Voice& voice);

// The rendered sound as one number: 64-bit FNV-1a over the bytes of the
// `count` samples at `samples`, so that two phrases that render the same
// samples match whatever bytes made them.
std::uint64_t samples_hash(const float* samples, std::size_t count);

// A file's bytes as one number: 64-bit FNV-1a over the `size` bytes at
// `bytes`, so that a later run sees whether a bank changed.
std::uint64_t file_hash(const unsigned char* bytes, std::size_t size);

// The hash as 16 lower-case hexadecimal digits and a terminator.
void hash_text(char (&out)[17], std::uint64_t hash);
