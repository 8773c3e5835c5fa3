/*
 * Keeps the current voice in two globals, which make_current overwrites whole, and decodes packed
 * voices through the shared templates with PackedLayout.
 */
#include "bank/voice.h"

#include <algorithm>
#include <iterator>

#include "bank/voice_decoder.h"

dx7_operator operators[kOperatorCount];
dx7_globals global;

dx7_operator decode_operator(const unsigned char* record) {
  return decode_operator_in<PackedLayout>(record);
}

dx7_globals decode_globals(const unsigned char* record) {
  return decode_globals_in<PackedLayout>(record);
}

Voice decode_voice(const unsigned char* voice) {
  return decode_voice_in<PackedLayout>(voice);
}

// The voice's name is left out: no global holds it, so read_voice copies it to its caller.
void make_current(const Voice& voice) {
  std::copy(std::begin(voice.operators), std::end(voice.operators), std::begin(operators));
  global = voice.global;
}

void read_voice(const unsigned char* voice, VoiceName& name) {
  const Voice v = decode_voice(voice);
  make_current(v);
  std::copy(std::begin(v.name), std::end(v.name), std::begin(name));
}
