#include "examples/bank_maker.h"

#include <cstring>

#include "bank/sysex.h"

namespace {

constexpr unsigned char kDumpHeader[kHeaderSize] = {0xF0, 0x43, 0x00, 0x09, 0x20, 0x00};
constexpr unsigned char kSingleVoiceHeader[kHeaderSize] = {0xF0, 0x43, 0x00, 0x00, 0x01, 0x1B};

// Header, data, checksum and F7.
std::vector<unsigned char> wrap(const unsigned char (&header)[kHeaderSize],
                                const unsigned char* data, std::size_t size) {
  std::vector<unsigned char> dump(header, header + kHeaderSize);
  dump.insert(dump.end(), data, data + size);
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += data[i];
  dump.push_back(static_cast<unsigned char>((0u - sum) & kDataMask));
  dump.push_back(kSysexEnd);
  return dump;
}

std::uint8_t bits(unsigned value, unsigned first) {
  return static_cast<std::uint8_t>(value << first);
}

// splitmix64: small, fast and identical everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // A value in 0..top.
  std::uint8_t upto(unsigned top) {
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return static_cast<std::uint8_t>(z % (top + 1));
  }

 private:
  std::uint64_t state_;
};

}  // namespace

void pack_voice(const voice_fields& voice, unsigned char* out) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    const dx7_operator& op = voice.operators[i];
    unsigned char* b = out + i * kOperatorSize;
    b[0] = op.OP_EG_R1;
    b[1] = op.OP_EG_R2;
    b[2] = op.OP_EG_R3;
    b[3] = op.OP_EG_R4;
    b[4] = op.OP_EG_L1;
    b[5] = op.OP_EG_L2;
    b[6] = op.OP_EG_L3;
    b[7] = op.OP_EG_L4;
    b[8] = op.LEV_SCL_BRK_PT;
    b[9] = op.SCL_LEFT_DEPTH;
    b[10] = op.SCL_RGHT_DEPTH;
    b[11] = bits(op.SCL_LEFT_CURVE, 0) | bits(op.SCL_RIGHT_CURVE, 2);
    b[12] = bits(op.OSC_RATE_SCALE, 0) | bits(op.OSC_DETUNE, 3);
    b[13] = bits(op.AMP_MOD_SENS, 0) | bits(op.KEY_VEL_SENS, 2);
    b[14] = op.OUTPUT_LEV;
    b[15] = bits(op.OSC_MODE, 0) | bits(op.FREQ_COARSE, 1);
    b[16] = op.FREQ_FINE;
  }
  const dx7_globals& g = voice.global;
  unsigned char* b = out + kGlobalsOffset;
  b[0] = g.PITCH_EG_R1;
  b[1] = g.PITCH_EG_R2;
  b[2] = g.PITCH_EG_R3;
  b[3] = g.PITCH_EG_R4;
  b[4] = g.PITCH_EG_L1;
  b[5] = g.PITCH_EG_L2;
  b[6] = g.PITCH_EG_L3;
  b[7] = g.PITCH_EG_L4;
  b[8] = g.ALGORITHM;
  b[9] = bits(g.FEEDBACK, 0) | bits(g.OSC_KEY_SYNC, 3);
  b[10] = g.LFO_SPEED;
  b[11] = g.LFO_DELAY;
  b[12] = g.LF_PT_MOD_DEP;
  b[13] = g.LF_AM_MOD_DEP;
  b[14] = bits(g.SYNC, 0) | bits(g.WAVE, 1) | bits(g.LF_PT_MOD_SNS, 4);
  b[15] = g.TRANSPOSE;
  std::memcpy(out + kNameOffset, voice.name, kNameSize);
}

void pack_single_voice(const voice_fields& voice, unsigned char* out) {
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    const dx7_operator& op = voice.operators[i];
    const unsigned char bytes[kSingleOperatorSize] = {
        op.OP_EG_R1,        op.OP_EG_R2,       op.OP_EG_R3,       op.OP_EG_R4,
        op.OP_EG_L1,        op.OP_EG_L2,       op.OP_EG_L3,       op.OP_EG_L4,
        op.LEV_SCL_BRK_PT,  op.SCL_LEFT_DEPTH, op.SCL_RGHT_DEPTH, op.SCL_LEFT_CURVE,
        op.SCL_RIGHT_CURVE, op.OSC_RATE_SCALE, op.AMP_MOD_SENS,   op.KEY_VEL_SENS,
        op.OUTPUT_LEV,      op.OSC_MODE,       op.FREQ_COARSE,    op.FREQ_FINE,
        op.OSC_DETUNE};
    std::memcpy(out + i * kSingleOperatorSize, bytes, sizeof bytes);
  }
  const dx7_globals& g = voice.global;
  const unsigned char bytes[kSingleNameOffset - kSingleGlobalsOffset] = {
      g.PITCH_EG_R1,  g.PITCH_EG_R2, g.PITCH_EG_R3,   g.PITCH_EG_R4,   g.PITCH_EG_L1,
      g.PITCH_EG_L2,  g.PITCH_EG_L3, g.PITCH_EG_L4,   g.ALGORITHM,     g.FEEDBACK,
      g.OSC_KEY_SYNC, g.LFO_SPEED,   g.LFO_DELAY,     g.LF_PT_MOD_DEP, g.LF_AM_MOD_DEP,
      g.SYNC,         g.WAVE,        g.LF_PT_MOD_SNS, g.TRANSPOSE};
  std::memcpy(out + kSingleGlobalsOffset, bytes, sizeof bytes);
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
  Random r(seed);
  bank_voices voices = {};
  for (voice_fields& voice : voices) {
    for (dx7_operator& op : voice.operators) {
      op.OP_EG_R1 = r.upto(99);
      op.OP_EG_R2 = r.upto(99);
      op.OP_EG_R3 = r.upto(99);
      op.OP_EG_R4 = r.upto(99);
      op.OP_EG_L1 = r.upto(99);
      op.OP_EG_L2 = r.upto(99);
      op.OP_EG_L3 = r.upto(99);
      op.OP_EG_L4 = r.upto(99);
      op.LEV_SCL_BRK_PT = r.upto(99);
      op.SCL_LEFT_DEPTH = r.upto(99);
      op.SCL_RGHT_DEPTH = r.upto(99);
      op.SCL_LEFT_CURVE = r.upto(3);
      op.SCL_RIGHT_CURVE = r.upto(3);
      op.OSC_RATE_SCALE = r.upto(7);
      op.OSC_DETUNE = r.upto(14);
      op.AMP_MOD_SENS = r.upto(3);
      op.KEY_VEL_SENS = r.upto(7);
      op.OUTPUT_LEV = r.upto(99);
      op.OSC_MODE = r.upto(1);
      op.FREQ_COARSE = r.upto(31);
      op.FREQ_FINE = r.upto(99);
    }
    dx7_globals& g = voice.global;
    g.PITCH_EG_R1 = r.upto(99);
    g.PITCH_EG_R2 = r.upto(99);
    g.PITCH_EG_R3 = r.upto(99);
    g.PITCH_EG_R4 = r.upto(99);
    g.PITCH_EG_L1 = r.upto(99);
    g.PITCH_EG_L2 = r.upto(99);
    g.PITCH_EG_L3 = r.upto(99);
    g.PITCH_EG_L4 = r.upto(99);
    g.ALGORITHM = r.upto(31);
    g.FEEDBACK = r.upto(7);
    g.OSC_KEY_SYNC = r.upto(1);
    g.LFO_SPEED = r.upto(99);
    g.LFO_DELAY = r.upto(99);
    g.LF_PT_MOD_DEP = r.upto(99);
    g.LF_AM_MOD_DEP = r.upto(99);
    g.SYNC = r.upto(1);
    g.WAVE = r.upto(5);
    g.LF_PT_MOD_SNS = r.upto(7);
    g.TRANSPOSE = r.upto(48);
    // Printable ASCII without the blank-free guarantee: names may hold blanks.
    for (char& c : voice.name) c = static_cast<char>(' ' + r.upto('~' - ' '));
  }
  return voices;
}

std::vector<unsigned char> random_bank(std::uint64_t seed) {
  return make_dump(random_voices(seed));
}
