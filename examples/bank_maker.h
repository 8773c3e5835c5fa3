// Makes DX7 dumps from voice records: 32-voice banks and single voices,
// and random voices for tests (the demo bank's voices are in
// demo_voices.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bank/sysex.h"
#include "bank/voice.h"

// One voice as the generator describes it before packing.
struct voice_fields {
  dx7_operator operators[kOperatorCount];  // record 0 is operator 6
  dx7_globals global;
  char name[kNameSize];  // not terminated
};

using bank_voices = std::array<voice_fields, kVoiceCount>;

// Packs `voice` into the kVoiceSize bytes at `out`.
void pack_voice(const voice_fields& voice, unsigned char* out);

// Writes `voice` as the kSingleVoiceSize bytes of
// a single-voice dump at `out`, every field in a byte of its own.
void pack_single_voice(const voice_fields& voice, unsigned char* out);

// A complete dump: header F0 43 00 09 20 00, the 32 packed voices, the
// checksum and F7, 4104 bytes.
std::vector<unsigned char> make_dump(const bank_voices& voices);

// A complete single-voice dump: header F0 43 00 00 01 1B, the unpacked
// voice, the checksum and F7, 163 bytes.
std::vector<unsigned char> make_single_voice_dump(const voice_fields& voice);

// A bank of voices drawn at random, every value within the instrument's
// ranges; the same `seed` gives the same bank on every machine.
bank_voices random_voices(std::uint64_t seed);
std::vector<unsigned char> random_bank(std::uint64_t seed);
