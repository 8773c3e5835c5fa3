#include "bank/single_voice.h"

#include <cstring>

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

void read_single_voice(const unsigned char* voice, VoiceName& name) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    operators[i] = decode_single_operator(voice + i * kSingleOperatorSize);
  }
  global = decode_single_globals(voice + kSingleGlobalsOffset);
  std::memcpy(name, voice + kSingleNameOffset, kNameSize);
  name[kNameSize] = '\0';
}
