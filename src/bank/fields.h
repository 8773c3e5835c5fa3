// Every field of a DX7 voice, described once: the record member that holds
// it, its place and bits in the packed 32-voice layout, its byte in the
// single-voice layout and the largest value the instrument gives it. The
// decoder of both layouts (bank/voice_decoder.h), the packers of
// examples/bank_maker and the layout test walk these tables, so a field
// added here is decoded, packed and tested.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "bank/single_voice.h"
#include "bank/voice.h"

template <typename Record>
struct VoiceField {
  std::uint8_t Record::*member;
  const char* name;          // the member's name, for messages
  std::uint8_t packed_byte;  // byte of the packed record (kOperatorSize or kGlobalsSize bytes)
  std::uint8_t first_bit;    // its lowest bit there
  std::uint8_t bits;         // how many bits it takes there
  std::uint8_t single_byte;  // byte of the single-voice record, which it takes whole
  std::uint8_t top;          // largest value on the instrument; a damaged bank may exceed it
};

// One operator record. Packed bytes 11, 12, 13 and 15 hold two fields each;
// the upper field of each takes every bit above the lower one.
inline constexpr VoiceField<dx7_operator> kOperatorFields[] = {
    // member, name, packed byte, first bit, bits, single-voice byte, top
    {&dx7_operator::OP_EG_R1, "OP_EG_R1", 0, 0, 8, 0, 99},              // envelope rate 1
    {&dx7_operator::OP_EG_R2, "OP_EG_R2", 1, 0, 8, 1, 99},              // envelope rate 2
    {&dx7_operator::OP_EG_R3, "OP_EG_R3", 2, 0, 8, 2, 99},              // envelope rate 3
    {&dx7_operator::OP_EG_R4, "OP_EG_R4", 3, 0, 8, 3, 99},              // envelope rate 4
    {&dx7_operator::OP_EG_L1, "OP_EG_L1", 4, 0, 8, 4, 99},              // envelope level 1
    {&dx7_operator::OP_EG_L2, "OP_EG_L2", 5, 0, 8, 5, 99},              // envelope level 2
    {&dx7_operator::OP_EG_L3, "OP_EG_L3", 6, 0, 8, 6, 99},              // envelope level 3
    {&dx7_operator::OP_EG_L4, "OP_EG_L4", 7, 0, 8, 7, 99},              // envelope level 4
    {&dx7_operator::LEV_SCL_BRK_PT, "LEV_SCL_BRK_PT", 8, 0, 8, 8, 99},  // level-scaling break point
    {&dx7_operator::SCL_LEFT_DEPTH, "SCL_LEFT_DEPTH", 9, 0, 8, 9, 99},  // left scaling depth
    {&dx7_operator::SCL_RGHT_DEPTH, "SCL_RGHT_DEPTH", 10, 0, 8, 10, 99},   // right scaling depth
    {&dx7_operator::SCL_LEFT_CURVE, "SCL_LEFT_CURVE", 11, 0, 2, 11, 3},    // left curve
    {&dx7_operator::SCL_RIGHT_CURVE, "SCL_RIGHT_CURVE", 11, 2, 6, 12, 3},  // right curve
    {&dx7_operator::OSC_RATE_SCALE, "OSC_RATE_SCALE", 12, 0, 3, 13, 7},    // keyboard rate scaling
    {&dx7_operator::OSC_DETUNE, "OSC_DETUNE", 12, 3, 5, 20, 14},           // detune, 7 is none
    {&dx7_operator::AMP_MOD_SENS, "AMP_MOD_SENS", 13, 0, 2, 14, 3},  // amplitude mod sensitivity
    {&dx7_operator::KEY_VEL_SENS, "KEY_VEL_SENS", 13, 2, 6, 15, 7},  // key velocity sensitivity
    {&dx7_operator::OUTPUT_LEV, "OUTPUT_LEV", 14, 0, 8, 16, 99},     // output level
    {&dx7_operator::OSC_MODE, "OSC_MODE", 15, 0, 1, 17, 1},          // 0 ratio, 1 fixed frequency
    {&dx7_operator::FREQ_COARSE, "FREQ_COARSE", 15, 1, 7, 18, 31},   // coarse frequency
    {&dx7_operator::FREQ_FINE, "FREQ_FINE", 16, 0, 8, 19, 99},       // fine frequency
};

// The voice-wide record that precedes the name.
inline constexpr VoiceField<dx7_globals> kGlobalFields[] = {
    // member, name, packed byte, first bit, bits, single-voice byte, top
    {&dx7_globals::PITCH_EG_R1, "PITCH_EG_R1", 0, 0, 8, 0, 99},        // pitch envelope rate 1
    {&dx7_globals::PITCH_EG_R2, "PITCH_EG_R2", 1, 0, 8, 1, 99},        // pitch envelope rate 2
    {&dx7_globals::PITCH_EG_R3, "PITCH_EG_R3", 2, 0, 8, 2, 99},        // pitch envelope rate 3
    {&dx7_globals::PITCH_EG_R4, "PITCH_EG_R4", 3, 0, 8, 3, 99},        // pitch envelope rate 4
    {&dx7_globals::PITCH_EG_L1, "PITCH_EG_L1", 4, 0, 8, 4, 99},        // pitch envelope level 1
    {&dx7_globals::PITCH_EG_L2, "PITCH_EG_L2", 5, 0, 8, 5, 99},        // pitch envelope level 2
    {&dx7_globals::PITCH_EG_L3, "PITCH_EG_L3", 6, 0, 8, 6, 99},        // pitch envelope level 3
    {&dx7_globals::PITCH_EG_L4, "PITCH_EG_L4", 7, 0, 8, 7, 99},        // pitch envelope level 4
    {&dx7_globals::ALGORITHM, "ALGORITHM", 8, 0, 8, 8, 31},            // algorithms 1 to 32
    {&dx7_globals::FEEDBACK, "FEEDBACK", 9, 0, 3, 9, 7},               // operator feedback
    {&dx7_globals::OSC_KEY_SYNC, "OSC_KEY_SYNC", 9, 3, 5, 10, 1},      // oscillator key sync
    {&dx7_globals::LFO_SPEED, "LFO_SPEED", 10, 0, 8, 11, 99},          // LFO speed
    {&dx7_globals::LFO_DELAY, "LFO_DELAY", 11, 0, 8, 12, 99},          // LFO delay
    {&dx7_globals::LF_PT_MOD_DEP, "LF_PT_MOD_DEP", 12, 0, 8, 13, 99},  // LFO pitch mod depth
    {&dx7_globals::LF_AM_MOD_DEP, "LF_AM_MOD_DEP", 13, 0, 8, 14, 99},  // LFO amplitude mod depth
    {&dx7_globals::SYNC, "SYNC", 14, 0, 1, 15, 1},                     // LFO key sync
    {&dx7_globals::WAVE, "WAVE", 14, 1, 3, 16, 5},                     // LFO waveform
    {&dx7_globals::LF_PT_MOD_SNS, "LF_PT_MOD_SNS", 14, 4, 4, 17, 7},   // pitch mod sensitivity
    {&dx7_globals::TRANSPOSE, "TRANSPOSE", 15, 0, 8, 18, 48},          // 24 is middle C
};

// True when `fields` cover every bit of `packed_size` bytes exactly once,
// every byte of `single_size` bytes exactly once, and each top fits its bits.
template <typename Record, std::size_t N>
constexpr bool covers_layouts(const VoiceField<Record> (&fields)[N], std::size_t packed_size,
                              std::size_t single_size) {
  unsigned packed_bits[32] = {};
  unsigned single_uses[32] = {};
  if (packed_size > 32 || single_size > 32) return false;
  for (const VoiceField<Record>& f : fields) {
    if (f.packed_byte >= packed_size || f.single_byte >= single_size) return false;
    if (f.bits == 0 || f.first_bit + f.bits > 8 || f.top >= (1u << f.bits)) return false;
    const unsigned mask = ((1u << f.bits) - 1u) << f.first_bit;
    if ((packed_bits[f.packed_byte] & mask) != 0) return false;
    packed_bits[f.packed_byte] |= mask;
    ++single_uses[f.single_byte];
  }
  for (std::size_t i = 0; i < packed_size; ++i) {
    if (packed_bits[i] != 0xFFu) return false;
  }
  for (std::size_t i = 0; i < single_size; ++i) {
    if (single_uses[i] != 1) return false;
  }
  return true;
}

// Every member of a record is one byte and has one row, and the rows fill
// both layouts.
static_assert(std::size(kOperatorFields) == sizeof(dx7_operator), "a row per operator field");
static_assert(std::size(kGlobalFields) == sizeof(dx7_globals), "a row per voice-wide field");
static_assert(covers_layouts(kOperatorFields, kOperatorSize, kSingleOperatorSize),
              "operator rows fill both layouts");
static_assert(covers_layouts(kGlobalFields, kGlobalsSize, kSingleNameOffset - kSingleGlobalsOffset),
              "voice-wide rows fill both layouts");

// The value `f` takes in the packed record at `record`.
template <typename Record>
constexpr std::uint8_t packed_value(const VoiceField<Record>& f, const unsigned char* record) {
  return static_cast<std::uint8_t>((record[f.packed_byte] >> f.first_bit) & ((1u << f.bits) - 1u));
}

// Sets every field of `record` from the bytes at `bytes` with
// `value(field, bytes)`. Each row is a constant here, so that each field
// compiles to the load, shift and store it stands for: a loop over the
// table took seven times the instructions (68,000 against 9,500 for the 32
// voices of a bank).
template <const auto& Fields, typename Record, typename Value, std::size_t... I>
void unpack_fields(Record& record, const unsigned char* bytes, Value value,
                   std::index_sequence<I...> /*rows*/) {
  ((record.*Fields[I].member = value(Fields[I], bytes)), ...);
}
template <const auto& Fields, typename Record, typename Value>
void unpack_fields(Record& record, const unsigned char* bytes, Value value) {
  unpack_fields<Fields>(record, bytes, value, std::make_index_sequence<std::size(Fields)>());
}

// The value `f` takes in the single-voice record at `record`: its whole byte.
template <typename Record>
constexpr std::uint8_t single_value(const VoiceField<Record>& f, const unsigned char* record) {
  return record[f.single_byte];
}
