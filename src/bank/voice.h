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

// One operator and the voice-wide fields that precede the name, each
// member one byte. bank/fields.h gives every member's place in both dump
// layouts and its range. Values are those of the stored bits, so a damaged
// bank may exceed the instrument's ranges.
struct dx7_operator {
  std::uint8_t OP_EG_R1;
  std::uint8_t OP_EG_R2;
  std::uint8_t OP_EG_R3;
  std::uint8_t OP_EG_R4;
  std::uint8_t OP_EG_L1;
  std::uint8_t OP_EG_L2;
  std::uint8_t OP_EG_L3;
  std::uint8_t OP_EG_L4;
  std::uint8_t LEV_SCL_BRK_PT;
  std::uint8_t SCL_LEFT_DEPTH;
  std::uint8_t SCL_RGHT_DEPTH;
  std::uint8_t SCL_LEFT_CURVE;
  std::uint8_t SCL_RIGHT_CURVE;
  std::uint8_t OSC_RATE_SCALE;
  std::uint8_t OSC_DETUNE;
  std::uint8_t AMP_MOD_SENS;
  std::uint8_t KEY_VEL_SENS;
  std::uint8_t OUTPUT_LEV;
  std::uint8_t OSC_MODE;
  std::uint8_t FREQ_COARSE;
  std::uint8_t FREQ_FINE;
};

struct dx7_globals {
  std::uint8_t PITCH_EG_R1;
  std::uint8_t PITCH_EG_R2;
  std::uint8_t PITCH_EG_R3;
  std::uint8_t PITCH_EG_R4;
  std::uint8_t PITCH_EG_L1;
  std::uint8_t PITCH_EG_L2;
  std::uint8_t PITCH_EG_L3;
  std::uint8_t PITCH_EG_L4;
  std::uint8_t ALGORITHM;
  std::uint8_t FEEDBACK;
  std::uint8_t OSC_KEY_SYNC;
  std::uint8_t LFO_SPEED;
  std::uint8_t LFO_DELAY;
  std::uint8_t LF_PT_MOD_DEP;
  std::uint8_t LF_AM_MOD_DEP;
  std::uint8_t SYNC;
  std::uint8_t WAVE;
  std::uint8_t LF_PT_MOD_SNS;
  std::uint8_t TRANSPOSE;
};

// The voice being converted. Record 0 holds operator 6 and record 5
// operator 1, as in the dump. Filled by read_voice or make_current; the
// score writers only read them.
extern dx7_operator operators[kOperatorCount];
extern dx7_globals global;

// One decoded voice as a value, the records as above with its name: what
// the writers beyond the scores (orchestras, documents, pages, renders)
// are handed.
struct Voice {
  dx7_operator operators[kOperatorCount];  // record 0 holds operator 6
  dx7_globals global;
  VoiceName name;  // terminated after its ten characters
};

// Operator n (1..6) of `voice`.
inline const dx7_operator& operator_n(const Voice& voice, std::size_t n) {
  return voice.operators[kOperatorCount - n];
}

// The algorithm of `voice`, 1.. (the ALGORITHM byte plus one; a damaged
// voice may name one past 32).
inline int algorithm_number(const Voice& voice) {
  return voice.global.ALGORITHM + 1;
}

// The algorithm 1..32 that `voice` plays on: the instrument reads the low
// 5 bits of the ALGORITHM byte, whatever a damaged voice holds above them.
constexpr unsigned kAlgorithmBits = 0x1F;
inline int played_algorithm(const Voice& voice) {
  return static_cast<int>(voice.global.ALGORITHM & kAlgorithmBits) + 1;
}

dx7_operator decode_operator(const unsigned char* record);  // kOperatorSize bytes
dx7_globals decode_globals(const unsigned char* record);    // kGlobalsSize bytes

// The packed voice at `voice` (kVoiceSize bytes).
Voice decode_voice(const unsigned char* voice);

// Makes `voice` the current one: copies its records into `operators` and
// `global`, for the score writers.
void make_current(const Voice& voice);

// Makes the packed voice at `voice` (kVoiceSize bytes) the current one:
// fills `operators`, `global` and `name`, the name terminated after its ten
// characters.
void read_voice(const unsigned char* voice, VoiceName& name);
