#include "bank/voice.h"

#include <cstring>

dx7_operator operators[kOperatorCount];
dx7_globals global;

namespace {

// The value of `width` bits of `byte`, counted from bit `first` upwards.
constexpr std::uint8_t field(unsigned char byte, unsigned first, unsigned width) {
  return static_cast<std::uint8_t>((byte >> first) & ((1u << width) - 1u));
}

}  // namespace

dx7_operator decode_operator(const unsigned char* record) {
  const unsigned char* b = record;
  dx7_operator op{};
  op.OP_EG_R1 = b[0];
  op.OP_EG_R2 = b[1];
  op.OP_EG_R3 = b[2];
  op.OP_EG_R4 = b[3];
  op.OP_EG_L1 = b[4];
  op.OP_EG_L2 = b[5];
  op.OP_EG_L3 = b[6];
  op.OP_EG_L4 = b[7];
  op.LEV_SCL_BRK_PT = b[8];
  op.SCL_LEFT_DEPTH = b[9];
  op.SCL_RGHT_DEPTH = b[10];
  op.SCL_LEFT_CURVE = field(b[11], 0, 2);
  op.SCL_RIGHT_CURVE = field(b[11], 2, 6);
  op.OSC_RATE_SCALE = field(b[12], 0, 3);
  op.OSC_DETUNE = field(b[12], 3, 5);
  op.AMP_MOD_SENS = field(b[13], 0, 2);
  op.KEY_VEL_SENS = field(b[13], 2, 6);
  op.OUTPUT_LEV = b[14];
  op.OSC_MODE = field(b[15], 0, 1);
  op.FREQ_COARSE = field(b[15], 1, 7);
  op.FREQ_FINE = b[16];
  return op;
}

dx7_globals decode_globals(const unsigned char* record) {
  const unsigned char* b = record;
  dx7_globals g{};
  g.PITCH_EG_R1 = b[0];
  g.PITCH_EG_R2 = b[1];
  g.PITCH_EG_R3 = b[2];
  g.PITCH_EG_R4 = b[3];
  g.PITCH_EG_L1 = b[4];
  g.PITCH_EG_L2 = b[5];
  g.PITCH_EG_L3 = b[6];
  g.PITCH_EG_L4 = b[7];
  g.ALGORITHM = b[8];
  g.FEEDBACK = field(b[9], 0, 3);
  g.OSC_KEY_SYNC = field(b[9], 3, 5);
  g.LFO_SPEED = b[10];
  g.LFO_DELAY = b[11];
  g.LF_PT_MOD_DEP = b[12];
  g.LF_AM_MOD_DEP = b[13];
  g.SYNC = field(b[14], 0, 1);
  g.WAVE = field(b[14], 1, 3);
  g.LF_PT_MOD_SNS = field(b[14], 4, 4);
  g.TRANSPOSE = b[15];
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
