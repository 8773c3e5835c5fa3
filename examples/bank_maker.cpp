/*
 * Turns voice records into complete sysex dumps and draws random records to feed them. Field
 * tables drive both layouts and the random draws, so a voice passes through the same descriptors
 * whether it is packed, unpacked or generated. Each record is first built in a zeroed array, then
 * copied to its offset in a data block, which is finally framed with header, checksum and end
 * byte.
 */
#include "examples/bank_maker.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "bank/fields.h"
#include "bank/single_voice.h"
#include "bank/sysex.h"

namespace {

// The last two bytes hold the data size in seven-bit halves, high half first: 0x20 * 128 + 0 =
// 4096 here, and 1 * 128 + 27 = 155 in the single-voice header.
constexpr unsigned char kDumpHeader[kHeaderSize] = {0xF0, 0x43, 0x00, 0x09, 0x20, 0x00};
constexpr unsigned char kSingleVoiceHeader[kHeaderSize] = {0xF0, 0x43, 0x00, 0x00, 0x01, 0x1B};

// Header, data, checksum and F7.
std::vector<unsigned char> wrap(const unsigned char (&header)[kHeaderSize],
                                const unsigned char* data, std::size_t size) {
  std::vector<unsigned char> dump(header, header + kHeaderSize);
  dump.insert(dump.end(), data, data + size);
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += data[i];
  // The sum covers the data alone, not the header. Negating it makes data plus checksum come to
  // zero under the mask: with a seven-bit mask, a sum of 300 gives 84, and 384 is 3 * 128.
  dump.push_back(static_cast<unsigned char>((0u - sum) & kDataMask));
  dump.push_back(kSysexEnd);
  return dump;
}

// splitmix64: small, fast and identical everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // A value in 0..top.
  std::uint8_t upto(unsigned top) {
    // Each call advances the state, so the order of calls decides which value lands where.
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    // `top` must not exceed 255, or the cast would cut the result.
    return static_cast<std::uint8_t>(z % (top + 1));
  }

 private:
  std::uint64_t state_;
};

}  // namespace

namespace {

// The `Size` packed bytes of `record`: every field ORed into its bits.
template <std::size_t Size, typename Record, std::size_t N>
std::array<unsigned char, Size> packed(const VoiceField<Record> (&fields)[N],
                                       const Record& record) {
  std::array<unsigned char, Size> out{};
  for (const VoiceField<Record>& f : fields) {
    // ORing needs the zeroed array and values that fit their fields: a wider value would spill
    // into the neighbouring bits. A value of 5 at first bit 3 adds 40.
    out.at(f.packed_byte) =
        static_cast<unsigned char>(out.at(f.packed_byte) | ((record.*f.member) << f.first_bit));
  }
  return out;
}

// The `Size` single-voice bytes of `record`: every field in a byte of its own.
template <std::size_t Size, typename Record, std::size_t N>
std::array<unsigned char, Size> unpacked(const VoiceField<Record> (&fields)[N],
                                         const Record& record) {
  std::array<unsigned char, Size> out{};
  // Bytes that no field claims stay zero.
  for (const VoiceField<Record>& f : fields) out.at(f.single_byte) = record.*f.member;
  return out;
}

// Copies `bytes` to `out`.
template <std::size_t Size>
void put(const std::array<unsigned char, Size>& bytes, unsigned char* out) {
  std::memcpy(out, bytes.data(), Size);
}

}  // namespace

void pack_voice(const voice_fields& voice, unsigned char* out) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    put(packed<kOperatorSize>(kOperatorFields, voice.operators[i]), out + i * kOperatorSize);
  }
  put(packed<kGlobalsSize>(kGlobalFields, voice.global), out + kGlobalsOffset);
  // The name has no terminator, so a fixed count is copied.
  std::memcpy(out + kNameOffset, voice.name, kNameSize);
}

void pack_single_voice(const voice_fields& voice, unsigned char* out) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    put(unpacked<kSingleOperatorSize>(kOperatorFields, voice.operators[i]),
        out + i * kSingleOperatorSize);
  }
  // The block's size is the distance between the two offsets, so it ends exactly where the name
  // begins.
  put(unpacked<kSingleNameOffset - kSingleGlobalsOffset>(kGlobalFields, voice.global),
      out + kSingleGlobalsOffset);
  std::memcpy(out + kSingleNameOffset, voice.name, kNameSize);
}

std::vector<unsigned char> make_dump(const bank_voices& voices) {
  unsigned char data[kVoiceDataSize];
  for (std::size_t v = 0; v < kVoiceCount; ++v) pack_voice(voices[v], data + v * kVoiceSize);
  return wrap(kDumpHeader, data, sizeof data);
}

std::vector<unsigned char> make_single_voice_dump(const voice_fields& voice) {
  unsigned char data[kSingleVoiceSize];
  pack_single_voice(voice, data);
  return wrap(kSingleVoiceHeader, data, sizeof data);
}

bank_voices random_voices(std::uint64_t seed) {
  // One generator serves the whole bank. Reordering the field tables or these loops changes the
  // bank a seed gives.
  Random r(seed);
  bank_voices voices = {};
  for (voice_fields& voice : voices) {
    for (dx7_operator& op : voice.operators) {
      for (const VoiceField<dx7_operator>& f : kOperatorFields) op.*f.member = r.upto(f.top);
    }
    for (const VoiceField<dx7_globals>& f : kGlobalFields) voice.global.*f.member = r.upto(f.top);
    // Printable ASCII without the blank-free guarantee: names may hold blanks.
    std::generate(std::begin(voice.name), std::end(voice.name),
                  [&r] { return static_cast<char>(' ' + r.upto('~' - ' ')); });
  }
  return voices;
}

std::vector<unsigned char> random_bank(std::uint64_t seed) {
  return make_dump(random_voices(seed));
}
