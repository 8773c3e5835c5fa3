// One DX7 voice as the packed 32-voice bulk dump stores it, and the voice
// being converted.
#pragma once

#include <cstddef>
#include <cstdint>

// Layout of one packed voice, in bytes.
constexpr std::size_t kOperatorCount = 6;
constexpr std::size_t kOperatorSize = 17;  // one packed operator record
constexpr std::size_t kGlobalsSize = 16;   // voice-wide fields before the name
constexpr std::size_t kNameSize = 10;      // name characters, not terminated
constexpr std::size_t kGlobalsOffset = kOperatorCount * kOperatorSize;
constexpr std::size_t kNameOffset = kGlobalsOffset + kGlobalsSize;
constexpr std::size_t kVoiceSize = kNameOffset + kNameSize;
static_assert(kVoiceSize == 128, "a packed voice is 128 bytes");

// The voice name as a C string: ten characters and a terminating zero.
using VoiceName = char[kNameSize + 1];

// One operator, every field as the dump declares it (byte, bits). Values are
// those of the stored bits, so a damaged bank may exceed the instrument's
// ranges given in the comments.
struct dx7_operator {
  std::uint8_t OP_EG_R1;         // byte 0: envelope rate 1, 0..99
  std::uint8_t OP_EG_R2;         // byte 1: envelope rate 2, 0..99
  std::uint8_t OP_EG_R3;         // byte 2: envelope rate 3, 0..99
  std::uint8_t OP_EG_R4;         // byte 3: envelope rate 4, 0..99
  std::uint8_t OP_EG_L1;         // byte 4: envelope level 1, 0..99
  std::uint8_t OP_EG_L2;         // byte 5: envelope level 2, 0..99
  std::uint8_t OP_EG_L3;         // byte 6: envelope level 3, 0..99
  std::uint8_t OP_EG_L4;         // byte 7: envelope level 4, 0..99
  std::uint8_t LEV_SCL_BRK_PT;   // byte 8: level-scaling break point, 0..99
  std::uint8_t SCL_LEFT_DEPTH;   // byte 9: left scaling depth, 0..99
  std::uint8_t SCL_RGHT_DEPTH;   // byte 10: right scaling depth, 0..99
  std::uint8_t SCL_LEFT_CURVE;   // byte 11 bits 0-1: left curve, 0..3
  std::uint8_t SCL_RIGHT_CURVE;  // byte 11 bits 2-7: right curve, 0..3
  std::uint8_t OSC_RATE_SCALE;   // byte 12 bits 0-2: keyboard rate scaling, 0..7
  std::uint8_t OSC_DETUNE;       // byte 12 bits 3-7: detune, 0..14, 7 is none
  std::uint8_t AMP_MOD_SENS;     // byte 13 bits 0-1: amplitude mod sensitivity, 0..3
  std::uint8_t KEY_VEL_SENS;     // byte 13 bits 2-7: key velocity sensitivity, 0..7
  std::uint8_t OUTPUT_LEV;       // byte 14: output level, 0..99
  std::uint8_t OSC_MODE;         // byte 15 bit 0: 0 frequency ratio, 1 fixed frequency
  std::uint8_t FREQ_COARSE;      // byte 15 bits 1-7: coarse frequency, 0..31
  std::uint8_t FREQ_FINE;        // byte 16: fine frequency, 0..99
};

// The voice-wide fields that precede the name.
struct dx7_globals {
  std::uint8_t PITCH_EG_R1;    // byte 0: pitch envelope rate 1, 0..99
  std::uint8_t PITCH_EG_R2;    // byte 1: pitch envelope rate 2, 0..99
  std::uint8_t PITCH_EG_R3;    // byte 2: pitch envelope rate 3, 0..99
  std::uint8_t PITCH_EG_R4;    // byte 3: pitch envelope rate 4, 0..99
  std::uint8_t PITCH_EG_L1;    // byte 4: pitch envelope level 1, 0..99
  std::uint8_t PITCH_EG_L2;    // byte 5: pitch envelope level 2, 0..99
  std::uint8_t PITCH_EG_L3;    // byte 6: pitch envelope level 3, 0..99
  std::uint8_t PITCH_EG_L4;    // byte 7: pitch envelope level 4, 0..99
  std::uint8_t ALGORITHM;      // byte 8: 0..31 for algorithms 1 to 32
  std::uint8_t FEEDBACK;       // byte 9 bits 0-2: operator feedback, 0..7
  std::uint8_t OSC_KEY_SYNC;   // byte 9 bits 3-7: oscillator key sync, 0..1
  std::uint8_t LFO_SPEED;      // byte 10: 0..99
  std::uint8_t LFO_DELAY;      // byte 11: 0..99
  std::uint8_t LF_PT_MOD_DEP;  // byte 12: LFO pitch modulation depth, 0..99
  std::uint8_t LF_AM_MOD_DEP;  // byte 13: LFO amplitude modulation depth, 0..99
  std::uint8_t SYNC;           // byte 14 bit 0: LFO key sync, 0..1
  std::uint8_t WAVE;           // byte 14 bits 1-3: LFO waveform, 0..5
  std::uint8_t LF_PT_MOD_SNS;  // byte 14 bits 4-7: pitch modulation sensitivity, 0..7
  std::uint8_t TRANSPOSE;      // byte 15: 0..48, 24 is middle C
};

// The voice being converted. Record 0 holds operator 6 and record 5
// operator 1, as in the dump. Filled by read_voice; the score writers only
// read them.
extern dx7_operator operators[kOperatorCount];
extern dx7_globals global;

dx7_operator decode_operator(const unsigned char* record);  // kOperatorSize bytes
dx7_globals decode_globals(const unsigned char* record);    // kGlobalsSize bytes

// Makes the packed voice at `voice` (kVoiceSize bytes) the current one:
// fills `operators`, `global` and `name`, the name terminated after its ten
// characters.
void read_voice(const unsigned char* voice, VoiceName& name);
