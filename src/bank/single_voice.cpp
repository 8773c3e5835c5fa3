/*
 * Decodes an unpacked voice by walking the field tables of bank/fields.h, taking a whole byte for
 * each parameter, and can install the result in the shared records of bank/voice.h.
 */
#include "bank/single_voice.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "bank/fields.h"

dx7_operator decode_single_operator(const unsigned char* record) {
  dx7_operator op{};
  unpack_fields<kOperatorFields>(op, record, single_value<dx7_operator>);
  return op;
}

dx7_globals decode_single_globals(const unsigned char* record) {
  dx7_globals g{};
  unpack_fields<kGlobalFields>(g, record, single_value<dx7_globals>);
  return g;
}

Voice decode_single_voice(const unsigned char* voice) {
  Voice v{};
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    v.operators[i] = decode_single_operator(voice + i * kSingleOperatorSize);
  }
  // Six operators of 21 bytes end at 126, and 19 voice-wide bytes then reach the name at 145.
  v.global = decode_single_globals(voice + kSingleGlobalsOffset);
  std::memcpy(v.name, voice + kSingleNameOffset, kNameSize);
  v.name[kNameSize] = '\0';
  return v;
}

void read_single_voice(const unsigned char* voice, VoiceName& name) {
  const Voice v = decode_single_voice(voice);
  make_current(v);
  std::copy(std::begin(v.name), std::end(v.name), std::begin(name));
}
