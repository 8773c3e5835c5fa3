// Both voice layouts decode to exactly the fields they were packed from,
// every field, including those no score prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bank/single_voice.h"
#include "bank/voice.h"
#include "examples/bank_maker.h"

namespace {

using OperatorField = std::uint8_t dx7_operator::*;
using GlobalField = std::uint8_t dx7_globals::*;

// Every field with the number of bits the packed voice gives it.
const struct {
  OperatorField field;
  const char* name;
  unsigned bits;
} kOperatorFields[] = {
    {&dx7_operator::OP_EG_R1, "OP_EG_R1", 8},
    {&dx7_operator::OP_EG_R2, "OP_EG_R2", 8},
    {&dx7_operator::OP_EG_R3, "OP_EG_R3", 8},
    {&dx7_operator::OP_EG_R4, "OP_EG_R4", 8},
    {&dx7_operator::OP_EG_L1, "OP_EG_L1", 8},
    {&dx7_operator::OP_EG_L2, "OP_EG_L2", 8},
    {&dx7_operator::OP_EG_L3, "OP_EG_L3", 8},
    {&dx7_operator::OP_EG_L4, "OP_EG_L4", 8},
    {&dx7_operator::LEV_SCL_BRK_PT, "LEV_SCL_BRK_PT", 8},
    {&dx7_operator::SCL_LEFT_DEPTH, "SCL_LEFT_DEPTH", 8},
    {&dx7_operator::SCL_RGHT_DEPTH, "SCL_RGHT_DEPTH", 8},
    {&dx7_operator::SCL_LEFT_CURVE, "SCL_LEFT_CURVE", 2},
    {&dx7_operator::SCL_RIGHT_CURVE, "SCL_RIGHT_CURVE", 6},
    {&dx7_operator::OSC_RATE_SCALE, "OSC_RATE_SCALE", 3},
    {&dx7_operator::OSC_DETUNE, "OSC_DETUNE", 5},
    {&dx7_operator::AMP_MOD_SENS, "AMP_MOD_SENS", 2},
    {&dx7_operator::KEY_VEL_SENS, "KEY_VEL_SENS", 6},
    {&dx7_operator::OUTPUT_LEV, "OUTPUT_LEV", 8},
    {&dx7_operator::OSC_MODE, "OSC_MODE", 1},
    {&dx7_operator::FREQ_COARSE, "FREQ_COARSE", 7},
    {&dx7_operator::FREQ_FINE, "FREQ_FINE", 8},
};
const struct {
  GlobalField field;
  const char* name;
  unsigned bits;
} kGlobalFields[] = {
    {&dx7_globals::PITCH_EG_R1, "PITCH_EG_R1", 8},
    {&dx7_globals::PITCH_EG_R2, "PITCH_EG_R2", 8},
    {&dx7_globals::PITCH_EG_R3, "PITCH_EG_R3", 8},
    {&dx7_globals::PITCH_EG_R4, "PITCH_EG_R4", 8},
    {&dx7_globals::PITCH_EG_L1, "PITCH_EG_L1", 8},
    {&dx7_globals::PITCH_EG_L2, "PITCH_EG_L2", 8},
    {&dx7_globals::PITCH_EG_L3, "PITCH_EG_L3", 8},
    {&dx7_globals::PITCH_EG_L4, "PITCH_EG_L4", 8},
    {&dx7_globals::ALGORITHM, "ALGORITHM", 8},
    {&dx7_globals::FEEDBACK, "FEEDBACK", 3},
    {&dx7_globals::OSC_KEY_SYNC, "OSC_KEY_SYNC", 5},
    {&dx7_globals::LFO_SPEED, "LFO_SPEED", 8},
    {&dx7_globals::LFO_DELAY, "LFO_DELAY", 8},
    {&dx7_globals::LF_PT_MOD_DEP, "LF_PT_MOD_DEP", 8},
    {&dx7_globals::LF_AM_MOD_DEP, "LF_AM_MOD_DEP", 8},
    {&dx7_globals::SYNC, "SYNC", 1},
    {&dx7_globals::WAVE, "WAVE", 3},
    {&dx7_globals::LF_PT_MOD_SNS, "LF_PT_MOD_SNS", 4},
    {&dx7_globals::TRANSPOSE, "TRANSPOSE", 8},
};

// A voice whose every field holds a random value of `bits_of(field)` bits.
template <typename BitsOf>
voice_fields random_voice(std::mt19937& random, BitsOf bits_of) {
  voice_fields voice = {};
  for (dx7_operator& op : voice.operators) {
    for (const auto& f : kOperatorFields) {
      op.*f.field = static_cast<std::uint8_t>(random() & ((1u << bits_of(f.bits)) - 1));
    }
  }
  for (const auto& f : kGlobalFields) {
    voice.global.*f.field = static_cast<std::uint8_t>(random() & ((1u << bits_of(f.bits)) - 1));
  }
  for (char& c : voice.name) c = static_cast<char>('A' + random() % 26);
  return voice;
}

void expect_current_voice_is(const voice_fields& voice, const VoiceName& name) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    for (const auto& f : kOperatorFields) {
      EXPECT_EQ(operators[i].*f.field, voice.operators[i].*f.field)
          << "record " << i << " " << f.name;
    }
  }
  for (const auto& f : kGlobalFields) {
    EXPECT_EQ(global.*f.field, voice.global.*f.field) << f.name;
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
