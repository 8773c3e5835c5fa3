#include "orchestra/voice_table.h"

#include <array>

#include "bank/voice.h"
#include "orchestra/append.h"
#include "score/operator_tables.h"

namespace {

constexpr std::size_t kScalingValues = 5;  // per operator
// The operators' scaling, 14 values of the voice, and 4 that a test score's
// instrument statement carries (the LFO's delay, pitch depth and speed, the
// feedback), for notes from MIDI.
constexpr std::size_t kVoiceValues = kOperatorCount * kScalingValues + 14 + 4;
using Values = std::array<int, kVoiceValues>;

// Default pitch envelope rate and level (0..99), LFO pitch-modulation
// sensitivity (0..7), transpose (0..48) and break point (0..99, C3).
constexpr int kDefaultPitchRate = 99;
constexpr int kDefaultPitchLevel = 50;
constexpr int kDefaultPitchModSens = 3;
constexpr int kDefaultTranspose = 24;
constexpr int kDefaultBreakPoint = 39;
constexpr int kNoDetune = 7;  // OSC_DETUNE 0..14; the tables hold -7..7

void write_values(std::string& out, const char* name, const Values& values) {
  out += name;
  out += " ftgen 0, 0, -" + std::to_string(kVoiceValues) + ", -2";
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += ',';
    // Operators' values one line each, then the voice's.
    if (i % kScalingValues == 0 && i <= kOperatorCount * kScalingValues) out += " \\\n   ";
    out += ' ';
    out += std::to_string(values[i]);
  }
  out += '\n';
}

}  // namespace

void write_voice_table(std::string& out, const char* name) {
  Values v{};
  std::size_t i = 0;
  for (std::size_t n = 1; n <= kOperatorCount; ++n) {
    const dx7_operator& op = operators[kOperatorCount - n];  // operator n
    for (const int value : {op.LEV_SCL_BRK_PT, op.SCL_LEFT_DEPTH, op.SCL_RGHT_DEPTH,
                            op.SCL_LEFT_CURVE, op.SCL_RIGHT_CURVE}) {
      v[i++] = value;
    }
  }
  const dx7_globals& g = global;
  for (const int value :
       {g.PITCH_EG_R1, g.PITCH_EG_R2, g.PITCH_EG_R3, g.PITCH_EG_R4, g.PITCH_EG_L1, g.PITCH_EG_L2,
        g.PITCH_EG_L3, g.PITCH_EG_L4, g.WAVE, g.SYNC, g.LF_PT_MOD_SNS, g.LF_AM_MOD_DEP,
        g.OSC_KEY_SYNC, g.TRANSPOSE, g.LFO_DELAY, g.LF_PT_MOD_DEP, g.LFO_SPEED, g.FEEDBACK}) {
    v[i++] = value;
  }
  write_values(out, name, v);
}

void write_default_voice_table(std::string& out, const char* name) {
  Values v{};
  std::size_t i = 0;
  for (std::size_t n = 1; n <= kOperatorCount; ++n) {
    v[i] = kDefaultBreakPoint;  // depths and curves 0
    i += kScalingValues;
  }
  for (int k = 0; k < 4; ++k) v[i++] = kDefaultPitchRate;
  for (int k = 0; k < 4; ++k) v[i++] = kDefaultPitchLevel;
  for (const int value : {0, 1, kDefaultPitchModSens, 0, 1, kDefaultTranspose}) v[i++] = value;
  write_values(out, name, v);
}

void write_operator_values(std::string& out, const char* name) {
  appendf(out, "%s ftgen 0, 0, -%d, -2", name, kLfoDelayAt + 4);
  for (std::size_t n = 1; n <= kOperatorCount; ++n) {
    const dx7_operator& op = operators[kOperatorCount - n];
    const float frequency = operator_frequency(op.OSC_MODE, op.FREQ_COARSE, op.FREQ_FINE);
    appendf(out, ", \\\n    %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %f, %d, %d",
            op.OUTPUT_LEV, op.KEY_VEL_SENS, op.OP_EG_R1, op.OP_EG_R2, op.OP_EG_R3, op.OP_EG_R4,
            op.OP_EG_L1, op.OP_EG_L2, op.OP_EG_L3, op.OP_EG_L4, op.AMP_MOD_SENS, op.OSC_MODE,
            static_cast<double>(frequency), op.OSC_DETUNE - kNoDetune, op.OSC_RATE_SCALE);
  }
  appendf(out, ", \\\n    %d, %d, %d, %d\n", global.LFO_DELAY, global.LF_PT_MOD_DEP,
          global.LFO_SPEED, global.FEEDBACK);
}
