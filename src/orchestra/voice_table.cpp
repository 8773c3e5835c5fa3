/*
 * Turns a voice into the text of Csound `fillarray` statements, appended to the caller's string.
 * The level scaling, pitch envelope and remaining voice settings are first laid out as integers in
 * a zeroed `Values`, through `put`, and `write_values` prints that array, so a stored voice and
 * the default one share a single layout and format. The operators' own values go out directly as
 * text instead, because the frequency among them is not an integer.
 */
#include "orchestra/voice_table.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "bank/voice.h"
#include "orchestra/append.h"
#include "orchestra/udo_constants.h"
#include "score/instrument_fields.h"
#include "score/operator_tables.h"

namespace {

using Values = std::array<int, kVoiceTableValues>;

// Default pitch envelope rate and level (0..99), LFO pitch-modulation
// sensitivity (0..7), transpose (0..48) and break point (0..99, C3).
constexpr int kDefaultPitchRate = 99;
constexpr int kDefaultPitchLevel = 50;
constexpr int kDefaultPitchModSens = 3;
constexpr int kDefaultTranspose = 24;
constexpr int kDefaultBreakPoint = 39;
// Subtracted from the stored detune: 0 becomes -7, 7 becomes 0 and 14 becomes 7.
constexpr int kNoDetune = 7;  // OSC_DETUNE 0..14; the tables hold -7..7

// The place of value `at` in `Values`.
constexpr std::size_t place(int at) {
  return static_cast<std::size_t>(at);
}

void write_values(std::string& out, const char* name, const Values& values) {
  out += name;
  out += "[] fillarray";
  // The comma goes out before the line break, so each continued line ends in ", \" and the
  // statement stays whole for Csound.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    // Operators' values one line each, then the voice's.
    if (i < place(kPitchRate1At) ? i % place(kScalingValues) == place(kScalingAt)
                                 : i == place(kPitchRate1At)) {
      out += " \\\n   ";
    }
    out += ' ';
    out += std::to_string(values[i]);
  }
  out += '\n';
}

// Puts `values` into `v` from position `at` on.
void put(Values& v, int at, std::initializer_list<int> values) {
  // `at` is a copy that steps along with the list, so the list's order is the array's order;
  // `at()` throws if a position falls outside the array.
  for (const int value : values) v.at(place(at++)) = value;
}

}  // namespace

void write_voice_table(std::string& out, const char* name, const Voice& voice) {
  Values v{};
  for (std::size_t n = 1; n <= kOperatorCount; ++n) {
    // `operator_n` counts operators from 1, the array's groups from 0, hence n - 1 below.
    const dx7_operator& op = operator_n(voice, n);
    put(v, kScalingAt + kScalingValues * static_cast<int>(n - 1),
        {op.LEV_SCL_BRK_PT, op.SCL_LEFT_DEPTH, op.SCL_RGHT_DEPTH, op.SCL_LEFT_CURVE,
         op.SCL_RIGHT_CURVE});
  }
  const dx7_globals& g = voice.global;
  put(v, kPitchRate1At, {g.PITCH_EG_R1, g.PITCH_EG_R2, g.PITCH_EG_R3, g.PITCH_EG_R4});
  put(v, kPitchLevel1At, {g.PITCH_EG_L1, g.PITCH_EG_L2, g.PITCH_EG_L3, g.PITCH_EG_L4});
  put(v, kLfoWaveAt, {g.WAVE});
  put(v, kLfoSyncAt, {g.SYNC});
  put(v, kPitchModSensAt, {g.LF_PT_MOD_SNS});
  put(v, kAmpModDepthAt, {g.LF_AM_MOD_DEP});
  put(v, kOscSyncAt, {g.OSC_KEY_SYNC});
  put(v, kTransposeAt, {g.TRANSPOSE});
  // The same four values, in the same order, close the array of `write_operator_values`.
  put(v, kStatementLfoAt, {g.LFO_DELAY, g.LF_PT_MOD_DEP, g.LFO_SPEED, g.FEEDBACK});
  write_values(out, name, v);
}

void write_default_voice_table(std::string& out, const char* name) {
  Values v{};  // scaling depths and curves 0, no amplitude modulation, and so on
  for (int n = 1; n <= static_cast<int>(kOperatorCount); ++n) {
    // Fills only the first place of the operator's group; its depths and curves keep their zeros.
    put(v, kScalingAt + kScalingValues * (n - 1), {kDefaultBreakPoint});
  }
  for (int k = 0; k < 4; ++k) {
    put(v, kPitchRate1At + k, {kDefaultPitchRate});
    put(v, kPitchLevel1At + k, {kDefaultPitchLevel});
  }
  put(v, kLfoSyncAt, {1});
  put(v, kPitchModSensAt, {kDefaultPitchModSens});
  put(v, kOscSyncAt, {1});
  put(v, kTransposeAt, {kDefaultTranspose});
  write_values(out, name, v);
}

void write_operator_values(std::string& out, const char* name, const Voice& voice) {
  appendf(out, "%s[] fillarray", name);
  for (std::size_t n = 1; n <= kOperatorCount; ++n) {
    const dx7_operator& op = operator_n(voice, n);
    const float frequency = operator_frequency(op.OSC_MODE, op.FREQ_COARSE, op.FREQ_FINE);
    // An operator's values in the order of its score table's positions.
    std::array<std::string, kOperatorTableValues> values;
    const auto set = [&values](int at, int value) { values.at(place(at)) = std::to_string(value); };
    set(kOutputLevelAt, op.OUTPUT_LEV);
    set(kVelocitySensAt, op.KEY_VEL_SENS);
    int k = 0;
    for (const int rate : {op.OP_EG_R1, op.OP_EG_R2, op.OP_EG_R3, op.OP_EG_R4}) {
      set(kRate1At + k++, rate);
    }
    k = 0;
    for (const int level : {op.OP_EG_L1, op.OP_EG_L2, op.OP_EG_L3, op.OP_EG_L4}) {
      set(kLevel1At + k++, level);
    }
    set(kAmpModSensAt, op.AMP_MOD_SENS);
    set(kModeAt, op.OSC_MODE);
    // `appendf` adds to what is there, which works because `values` starts empty for each
    // operator.
    appendf(values.at(place(kFactorAt)), "%f", static_cast<double>(frequency));
    set(kDetuneAt, op.OSC_DETUNE - kNoDetune);
    set(kRateScaleAt, op.OSC_RATE_SCALE);
    // Operator 1 follows `fillarray` directly, so it takes no comma.
    out += n == 1 ? " \\\n    " : ", \\\n    ";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i == 0 ? "" : ", ") + values[i];
  }
  const dx7_globals& g = voice.global;
  // After six operators of 15 values, these land at positions 90 to 93, where `kLfoDelayAt`
  // expects them.
  appendf(out, ", \\\n    %d, %d, %d, %d\n", g.LFO_DELAY, g.LF_PT_MOD_DEP, g.LFO_SPEED, g.FEEDBACK);
}
