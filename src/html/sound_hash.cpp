/*
 * Computes 64-bit FNV-1a hashes of a voice's parameters, of rendered samples and of raw file
 * bytes, and writes a hash as hexadecimal text. A voice is first packed into its byte layout
 * without the name, so voices that differ in name alone hash alike. Samples and files are hashed
 * directly from memory, and empty input yields the offset basis.
 */
#include "html/sound_hash.h"

#include <cstddef>
#include <iterator>
#include <numeric>

#include "bank/fields.h"
#include "bank/voice.h"

namespace {

constexpr std::size_t kSoundSize = kNameOffset;  // every byte before the name
static_assert(kSoundSize == 118, "a voice's sound takes 118 packed bytes");

// Packs `record` into its packed layout at `sound` (zeroed) from byte
// `offset`: every field in its bits.
template <typename Record, std::size_t N>
void pack(const Record& record, const VoiceField<Record> (&fields)[N],
          unsigned char (&sound)[kSoundSize], std::size_t offset) {
  for (const VoiceField<Record>& f : fields) {
    const unsigned mask = (1u << f.bits) - 1u;
    // Fields may share a byte, so each is merged in by OR, which is why the buffer must start
    // zeroed. A field of 3 bits from bit 2 holding 5 has mask 7 and adds 5 << 2 = 0x14; bits
    // beyond the mask are dropped.
    sound[offset + f.packed_byte] |=
        static_cast<unsigned char>((record.*f.member & mask) << f.first_bit);
  }
}

// 64-bit FNV-1a: its offset basis and prime.
constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

}  // namespace

std::uint64_t sound_hash(const Voice& voice) {
  unsigned char sound[kSoundSize] = {};
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    pack(voice.operators[i], kOperatorFields, sound, i * kOperatorSize);
  }
  pack(voice.global, kGlobalFields, sound, kGlobalsOffset);
  return std::accumulate(
      std::begin(sound), std::end(sound), kFnvBasis,
      [](std::uint64_t hash, unsigned char byte) { return (hash ^ byte) * kFnvPrime; });
}

std::uint64_t samples_hash(const float* samples, std::size_t count) {
  // Hashes the floats' representation, not their values: 0.0 and -0.0 compare equal but hash
  // differently.
  const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
  return std::accumulate(
      bytes, bytes + count * sizeof(float), kFnvBasis,
      [](std::uint64_t hash, unsigned char byte) { return (hash ^ byte) * kFnvPrime; });
}

std::uint64_t file_hash(const unsigned char* bytes, std::size_t size) {
  return std::accumulate(
      bytes, bytes + size, kFnvBasis,
      [](std::uint64_t hash, unsigned char byte) { return (hash ^ byte) * kFnvPrime; });
}

void hash_text(char (&out)[17], std::uint64_t hash) {
  constexpr char kDigits[] = "0123456789abcdef";
  constexpr unsigned kNibble = 4;
  // Fills from the last digit back, as the lowest four bits come off first. Leading zeros stay:
  // 0x2f becomes fourteen zeros and 2f.
  for (int i = 15; i >= 0; --i, hash >>= kNibble) out[i] = kDigits[hash & 0xFu];
  out[16] = '\0';
}
