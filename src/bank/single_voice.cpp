#include "bank/single_voice.h"

#include <cstring>

dx7_operator decode_single_operator(const unsigned char* record) {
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
  op.SCL_LEFT_CURVE = b[11];
  op.SCL_RIGHT_CURVE = b[12];
  op.OSC_RATE_SCALE = b[13];
  op.AMP_MOD_SENS = b[14];
  op.KEY_VEL_SENS = b[15];
  op.OUTPUT_LEV = b[16];
  op.OSC_MODE = b[17];
  op.FREQ_COARSE = b[18];
  op.FREQ_FINE = b[19];
  op.OSC_DETUNE = b[20];
  return op;
}

dx7_globals decode_single_globals(const unsigned char* record) {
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
  g.FEEDBACK = b[9];
  g.OSC_KEY_SYNC = b[10];
  g.LFO_SPEED = b[11];
  g.LFO_DELAY = b[12];
  g.LF_PT_MOD_DEP = b[13];
  g.LF_AM_MOD_DEP = b[14];
  g.SYNC = b[15];
  g.WAVE = b[16];
  g.LF_PT_MOD_SNS = b[17];
  g.TRANSPOSE = b[18];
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
