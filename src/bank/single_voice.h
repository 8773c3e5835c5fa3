// One DX7 voice as the single-voice dump stores it: every parameter in a
// byte of its own.
#pragma once

#include <cstddef>

#include "bank/voice.h"

// Layout of the unpacked voice, in bytes: six operators of
// kSingleOperatorSize (operator 6 first), then the voice-wide parameters,
// then the name.
constexpr std::size_t kSingleOperatorSize = 21;
constexpr std::size_t kSingleGlobalsOffset = kOperatorCount * kSingleOperatorSize;  // 126
constexpr std::size_t kSingleNameOffset = 145;
constexpr std::size_t kSingleVoiceSize = kSingleNameOffset + kNameSize;  // 155

// Decodes the kSingleOperatorSize bytes of one operator and the voice-wide
// bytes from kSingleGlobalsOffset to kSingleNameOffset. Every field takes
// its whole byte, even beyond the width the packed form gives it.
dx7_operator decode_single_operator(const unsigned char* record);
dx7_globals decode_single_globals(const unsigned char* record);

// The unpacked voice at `voice` (kSingleVoiceSize bytes).
Voice decode_single_voice(const unsigned char* voice);

// Makes the unpacked voice at `voice` (kSingleVoiceSize bytes) the current
// one, as read_voice does for a packed voice.
void read_single_voice(const unsigned char* voice, VoiceName& name);
