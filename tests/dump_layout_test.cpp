// Both voice layouts decode to exactly the fields they were packed from,
// every field of bank/fields.h, including those no score prints; and each
// field sits where the instrument's dumps put it, as written out below
// rather than read from bank/fields.h, which packing and decoding share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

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

void expect_voice_is(const Voice& decoded, const voice_fields& voice) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    for (const auto& f : kOperatorFields) {
      EXPECT_EQ(decoded.operators[i].*f.member, voice.operators[i].*f.member)
          << "record " << i << " " << f.name;
    }
  }
  for (const auto& f : kGlobalFields) {
    EXPECT_EQ(decoded.global.*f.member, voice.global.*f.member) << f.name;
  }
  EXPECT_EQ(std::string(decoded.name), std::string(voice.name, kNameSize));
}

// The voice the score writers read: `operators`, `global` and the name
// read_voice gives.
Voice current_voice(const VoiceName& name) {
  Voice current{};
  std::copy(std::begin(operators), std::end(operators), std::begin(current.operators));
  current.global = global;
  std::copy(std::begin(name), std::end(name), std::begin(current.name));
  return current;
}

TEST(DumpLayout, PackedVoiceDecodesToTheFieldsItWasPackedFrom) {
  std::mt19937 random(1);
  for (int round = 0; round < 200; ++round) {
    const voice_fields voice = random_voice(random, [](unsigned bits) { return bits; });
    unsigned char packed[kVoiceSize];
    pack_voice(voice, packed);
    expect_voice_is(decode_voice(packed), voice);
    VoiceName name;
    read_voice(packed, name);  // the same, as the current voice
    expect_voice_is(current_voice(name), voice);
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
    expect_voice_is(decode_single_voice(unpacked), voice);
    VoiceName name;
    read_single_voice(unpacked, name);  // the same, as the current voice
    expect_voice_is(current_voice(name), voice);
    if (HasFailure()) return;
  }
}

// Where each field sits, byte by byte as the instrument's dumps hold it:
// its byte and bits in the packed record (kOperatorSize or kGlobalsSize
// bytes), and its byte in the single-voice record.
template <typename Record>
struct Place {
  std::uint8_t Record::*member;
  std::size_t packed_byte;
  unsigned char packed_bits;  // the mask of its bits there
  std::size_t single_byte;
};

const Place<dx7_operator> kOperatorPlaces[] = {
    {&dx7_operator::OP_EG_R1, 0, 0xFF, 0},          {&dx7_operator::OP_EG_R2, 1, 0xFF, 1},
    {&dx7_operator::OP_EG_R3, 2, 0xFF, 2},          {&dx7_operator::OP_EG_R4, 3, 0xFF, 3},
    {&dx7_operator::OP_EG_L1, 4, 0xFF, 4},          {&dx7_operator::OP_EG_L2, 5, 0xFF, 5},
    {&dx7_operator::OP_EG_L3, 6, 0xFF, 6},          {&dx7_operator::OP_EG_L4, 7, 0xFF, 7},
    {&dx7_operator::LEV_SCL_BRK_PT, 8, 0xFF, 8},    {&dx7_operator::SCL_LEFT_DEPTH, 9, 0xFF, 9},
    {&dx7_operator::SCL_RGHT_DEPTH, 10, 0xFF, 10},  {&dx7_operator::SCL_LEFT_CURVE, 11, 0x03, 11},
    {&dx7_operator::SCL_RIGHT_CURVE, 11, 0xFC, 12}, {&dx7_operator::OSC_RATE_SCALE, 12, 0x07, 13},
    {&dx7_operator::OSC_DETUNE, 12, 0xF8, 20},      {&dx7_operator::AMP_MOD_SENS, 13, 0x03, 14},
    {&dx7_operator::KEY_VEL_SENS, 13, 0xFC, 15},    {&dx7_operator::OUTPUT_LEV, 14, 0xFF, 16},
    {&dx7_operator::OSC_MODE, 15, 0x01, 17},        {&dx7_operator::FREQ_COARSE, 15, 0xFE, 18},
    {&dx7_operator::FREQ_FINE, 16, 0xFF, 19},
};

const Place<dx7_globals> kGlobalPlaces[] = {
    {&dx7_globals::PITCH_EG_R1, 0, 0xFF, 0},     {&dx7_globals::PITCH_EG_R2, 1, 0xFF, 1},
    {&dx7_globals::PITCH_EG_R3, 2, 0xFF, 2},     {&dx7_globals::PITCH_EG_R4, 3, 0xFF, 3},
    {&dx7_globals::PITCH_EG_L1, 4, 0xFF, 4},     {&dx7_globals::PITCH_EG_L2, 5, 0xFF, 5},
    {&dx7_globals::PITCH_EG_L3, 6, 0xFF, 6},     {&dx7_globals::PITCH_EG_L4, 7, 0xFF, 7},
    {&dx7_globals::ALGORITHM, 8, 0xFF, 8},       {&dx7_globals::FEEDBACK, 9, 0x07, 9},
    {&dx7_globals::OSC_KEY_SYNC, 9, 0xF8, 10},   {&dx7_globals::LFO_SPEED, 10, 0xFF, 11},
    {&dx7_globals::LFO_DELAY, 11, 0xFF, 12},     {&dx7_globals::LF_PT_MOD_DEP, 12, 0xFF, 13},
    {&dx7_globals::LF_AM_MOD_DEP, 13, 0xFF, 14}, {&dx7_globals::SYNC, 14, 0x01, 15},
    {&dx7_globals::WAVE, 14, 0x0E, 16},          {&dx7_globals::LF_PT_MOD_SNS, 14, 0xF0, 17},
    {&dx7_globals::TRANSPOSE, 15, 0xFF, 18},
};

// The value a field takes when every bit of its place is set: the mask
// shifted down to bit 0.
unsigned whole(unsigned char mask) {
  unsigned value = mask;
  while ((value & 1u) == 0) value >>= 1;
  return value;
}

// For every field of `places` alone at its largest packed value, in the
// record at `at` of a voice: pack_voice sets exactly its bits, and
// `decode` of exactly those bits gives it back with every other field 0.
// The same for the single-voice record at `single_at`, its whole byte 0x5A.
template <typename Record, std::size_t N, typename Member, typename Decode, typename DecodeSingle>
void expect_places(const Place<Record> (&places)[N], Member record_of, std::size_t at,
                   std::size_t single_at, Decode decode, DecodeSingle decode_single) {
  for (const Place<Record>& p : places) {
    const unsigned value = whole(p.packed_bits);
    voice_fields voice = {};
    record_of(voice).*p.member = static_cast<std::uint8_t>(value);
    unsigned char packed[kVoiceSize];
    pack_voice(voice, packed);
    unsigned char expected[kVoiceSize] = {};
    expected[at + p.packed_byte] = p.packed_bits;
    EXPECT_EQ(std::memcmp(packed, expected, kVoiceSize), 0)
        << "packed byte " << p.packed_byte << " mask " << unsigned{p.packed_bits};
    const Record decoded = decode(expected + at);
    Record only = {};
    only.*p.member = static_cast<std::uint8_t>(value);
    EXPECT_EQ(std::memcmp(&decoded, &only, sizeof(Record)), 0)
        << "decoding packed byte " << p.packed_byte << " mask " << unsigned{p.packed_bits};

    record_of(voice).*p.member = 0x5A;
    unsigned char single[kSingleVoiceSize];
    pack_single_voice(voice, single);
    unsigned char expected_single[kSingleVoiceSize] = {};
    expected_single[single_at + p.single_byte] = 0x5A;
    EXPECT_EQ(std::memcmp(single, expected_single, kSingleVoiceSize), 0)
        << "single-voice byte " << p.single_byte;
    const Record single_decoded = decode_single(expected_single + single_at);
    only.*p.member = 0x5A;
    EXPECT_EQ(std::memcmp(&single_decoded, &only, sizeof(Record)), 0)
        << "decoding single-voice byte " << p.single_byte;
  }
}

TEST(DumpLayout, EveryFieldSitsWhereTheInstrumentPutsIt) {
  static_assert(std::size(kOperatorPlaces) == sizeof(dx7_operator), "a place per operator field");
  static_assert(std::size(kGlobalPlaces) == sizeof(dx7_globals), "a place per voice-wide field");
  // Operator 6's record comes first in both layouts, operator 1's last;
  // a field of record 2 lies 2 records in.
  for (const std::size_t record : {std::size_t{0}, std::size_t{2}, kOperatorCount - 1}) {
    SCOPED_TRACE("operator record " + std::to_string(record));
    expect_places(
        kOperatorPlaces, [record](voice_fields& v) -> dx7_operator& { return v.operators[record]; },
        record * 17, record * 21, decode_operator, decode_single_operator);
  }
  SCOPED_TRACE("voice-wide record");
  expect_places(
      kGlobalPlaces, [](voice_fields& v) -> dx7_globals& { return v.global; }, 102, 126,
      decode_globals, decode_single_globals);
}

}  // namespace
