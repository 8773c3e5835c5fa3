#include "bank/voice.h"

#include <cstring>

#include "bank/fields.h"

dx7_operator operators[kOperatorCount];
dx7_globals global;

dx7_operator decode_operator(const unsigned char* record) {
  dx7_operator op{};
  unpack_fields<kOperatorFields>(op, record, packed_value<dx7_operator>);
  return op;
}

dx7_globals decode_globals(const unsigned char* record) {
  dx7_globals g{};
  unpack_fields<kGlobalFields>(g, record, packed_value<dx7_globals>);
  return g;
}

void read_voice(const unsigned char* voice, VoiceName& name) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    operators[i] = decode_operator(voice + i * kOperatorSize);
  }
  global = decode_globals(voice + kGlobalsOffset);
  std::memcpy(name, voice + kNameOffset, kNameSize);
  name[kNameSize] = '\0';
}
