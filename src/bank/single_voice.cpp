/*
 * Decodes unpacked voices through the templates shared with the packed form; SingleLayout supplies
 * the offsets and whole-byte reads.
 */
#include "bank/single_voice.h"

#include <algorithm>
#include <iterator>

#include "bank/voice_decoder.h"

dx7_operator decode_single_operator(const unsigned char* record) {
  return decode_operator_in<SingleLayout>(record);
}

dx7_globals decode_single_globals(const unsigned char* record) {
  return decode_globals_in<SingleLayout>(record);
}

Voice decode_single_voice(const unsigned char* voice) {
  return decode_voice_in<SingleLayout>(voice);
}

void read_single_voice(const unsigned char* voice, VoiceName& name) {
  const Voice v = decode_single_voice(voice);
  make_current(v);
  // Copies all eleven characters; the decoder has already set the last to zero.
  std::copy(std::begin(v.name), std::end(v.name), std::begin(name));
}
