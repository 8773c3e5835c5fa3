// Both voice layouts decode to exactly the fields they were packed from,
// every field of bank/fields.h, including those no score prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bank/fields.h"
#include "bank/single_voice.h"
#include "bank/voice.h"
#include "examples/bank_maker.h"

namespace {

// A voice whose every field holds a random value of `bits_of(field)` bits.
template <typename BitsOf>
voice_fields random_voice(std::mt19937& random, BitsOf bits_of) {
  voice_fields voice = {};
  for (dx7_operator& op : voice.operators) {
    for (const auto& f : kOperatorFields) {
      op.*f.member = static_cast<std::uint8_t>(random() & ((1u << bits_of(f.bits)) - 1));
    }
  }
  for (const auto& f : kGlobalFields) {
    voice.global.*f.member = static_cast<std::uint8_t>(random() & ((1u << bits_of(f.bits)) - 1));
  }
  for (char& c : voice.name) c = static_cast<char>('A' + random() % 26);
  return voice;
}

void expect_current_voice_is(const voice_fields& voice, const VoiceName& name) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    for (const auto& f : kOperatorFields) {
      EXPECT_EQ(operators[i].*f.member, voice.operators[i].*f.member)
          << "record " << i << " " << f.name;
    }
  }
  for (const auto& f : kGlobalFields) {
    EXPECT_EQ(global.*f.member, voice.global.*f.member) << f.name;
  }
  EXPECT_EQ(std::string(name), std::string(voice.name, kNameSize));
}

TEST(DumpLayout, PackedVoiceDecodesToTheFieldsItWasPackedFrom) {
  std::mt19937 random(1);
  for (int round = 0; round < 200; ++round) {
    const voice_fields voice = random_voice(random, [](unsigned bits) { return bits; });
    unsigned char packed[kVoiceSize];
    pack_voice(voice, packed);
    VoiceName name;
    read_voice(packed, name);
    expect_current_voice_is(voice, name);
    if (HasFailure()) return;
  }
}

TEST(DumpLayout, SingleVoiceDecodesToTheFieldsItWasWrittenFrom) {
  std::mt19937 random(2);
  for (int round = 0; round < 200; ++round) {
    // Unpacked, every field is a whole byte, even beyond its packed width.
    const voice_fields voice = random_voice(random, [](unsigned) { return 8u; });
    unsigned char unpacked[kSingleVoiceSize];
    pack_single_voice(voice, unpacked);
    VoiceName name;
    read_single_voice(unpacked, name);
    expect_current_voice_is(voice, name);
    if (HasFailure()) return;
  }
}

}  // namespace
