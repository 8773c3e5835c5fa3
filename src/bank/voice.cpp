/*
 * Decodes a packed voice by shifting and masking each field out of its byte as bank/fields.h
 * directs, and holds the current voice in two globals that make_current overwrites.
 */
#include "bank/voice.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "bank/fields.h"

dx7_operator operators[kOperatorCount];
dx7_globals global;

dx7_operator decode_operator(const unsigned char* record) {
  dx7_operator op{};
  // Packed byte 12 holding 0x3B, for example, gives OSC_RATE_SCALE 3 and OSC_DETUNE 7.
  unpack_fields<kOperatorFields>(op, record, packed_value<dx7_operator>);
  return op;
}

dx7_globals decode_globals(const unsigned char* record) {
  dx7_globals g{};
  unpack_fields<kGlobalFields>(g, record, packed_value<dx7_globals>);
  return g;
}

Voice decode_voice(const unsigned char* voice) {
  Voice v{};
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    v.operators[i] = decode_operator(voice + i * kOperatorSize);
  }
  v.global = decode_globals(voice + kGlobalsOffset);
  std::memcpy(v.name, voice + kNameOffset, kNameSize);
  // A zero byte among the ten ends the string sooner.
  v.name[kNameSize] = '\0';
  return v;
}

void make_current(const Voice& voice) {
  std::copy(std::begin(voice.operators), std::end(voice.operators), std::begin(operators));
  global = voice.global;
}

void read_voice(const unsigned char* voice, VoiceName& name) {
  const Voice v = decode_voice(voice);
  make_current(v);
  std::copy(std::begin(v.name), std::end(v.name), std::begin(name));
}
