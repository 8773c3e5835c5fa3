// Makes DX7 32-voice bulk dumps from voice records: the demo bank shipped
// with the project, and banks of random voices for tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bank/bank.h"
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

// A complete dump: header F0 43 00 09 20 00, the 32 packed voices, the
// checksum and F7, 4104 bytes.
std::vector<unsigned char> make_dump(const bank_voices& voices);

// The demo bank: voice n on algorithm n, values varied across the voices.
bank_voices demo_voices();
std::vector<unsigned char> demo_bank();

// A bank of voices drawn at random, every value within the instrument's
// ranges; the same `seed` gives the same bank on every machine.
bank_voices random_voices(std::uint64_t seed);
std::vector<unsigned char> random_bank(std::uint64_t seed);
