// One decoder over the two dump layouts of a voice: the packed record of a
// 32-voice bank and the unpacked record of a single-voice dump differ only
// in where their parts lie and in how a field's bits are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bank/fields.h"
#include "bank/single_voice.h"
#include "bank/voice.h"

// The packed layout: fields share bytes (bank/fields.h gives their bits).
struct PackedLayout {
  static constexpr std::size_t kOperatorBytes = kOperatorSize;
  static constexpr std::size_t kGlobalsAt = kGlobalsOffset;
  static constexpr std::size_t kNameAt = kNameOffset;
  template <typename Record>
  static constexpr std::uint8_t value(const VoiceField<Record>& f, const unsigned char* record) {
    return packed_value(f, record);
  }
};

// The single-voice layout: every field takes a byte of its own.
struct SingleLayout {
  static constexpr std::size_t kOperatorBytes = kSingleOperatorSize;
  static constexpr std::size_t kGlobalsAt = kSingleGlobalsOffset;
  static constexpr std::size_t kNameAt = kSingleNameOffset;
  template <typename Record>
  static constexpr std::uint8_t value(const VoiceField<Record>& f, const unsigned char* record) {
    return single_value(f, record);
  }
};

// One operator record of `Layout` at `record`.
template <typename Layout>
dx7_operator decode_operator_in(const unsigned char* record) {
  dx7_operator op{};
  unpack_fields<kOperatorFields>(op, record, Layout::template value<dx7_operator>);
  return op;
}

// The voice-wide record of `Layout` at `record`.
template <typename Layout>
dx7_globals decode_globals_in(const unsigned char* record) {
  dx7_globals g{};
  unpack_fields<kGlobalFields>(g, record, Layout::template value<dx7_globals>);
  return g;
}

// The whole voice of `Layout` at `voice`: six operator records (operator 6
// first), the voice-wide record, the name.
template <typename Layout>
Voice decode_voice_in(const unsigned char* voice) {
  Voice v{};
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    v.operators[i] = decode_operator_in<Layout>(voice + i * Layout::kOperatorBytes);
  }
  v.global = decode_globals_in<Layout>(voice + Layout::kGlobalsAt);
  std::memcpy(v.name, voice + Layout::kNameAt, kNameSize);
  v.name[kNameSize] = '\0';
  return v;
}
