#include "score/operator_tables.h"

#include <algorithm>

#include "bank/voice.h"
#include "score/instrument_fields.h"

// clang-format off
const float FreqTableCoarse[kOscModes][kCoarseSteps] = {
  {0.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
   16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
  {1, 10, 100, 1000, 1, 10, 100, 1000, 1, 10, 100, 1000, 1, 10, 100, 1000,
   1, 10, 100, 1000, 1, 10, 100, 1000, 1, 10, 100, 1000, 1, 10, 100, 1000},
};

const float FreqTableFine[kOscModes][kFineSteps] = {
  {1.00f, 1.01f, 1.02f, 1.03f, 1.04f, 1.05f, 1.06f, 1.07f, 1.08f, 1.09f,
   1.10f, 1.11f, 1.12f, 1.13f, 1.14f, 1.15f, 1.16f, 1.17f, 1.18f, 1.19f,
   1.20f, 1.21f, 1.22f, 1.23f, 1.24f, 1.25f, 1.26f, 1.27f, 1.28f, 1.29f,
   1.30f, 1.31f, 1.32f, 1.33f, 1.34f, 1.35f, 1.36f, 1.37f, 1.38f, 1.39f,
   1.40f, 1.41f, 1.42f, 1.43f, 1.44f, 1.45f, 1.46f, 1.47f, 1.48f, 1.49f,
   1.50f, 1.51f, 1.52f, 1.53f, 1.54f, 1.55f, 1.56f, 1.57f, 1.58f, 1.59f,
   1.60f, 1.61f, 1.62f, 1.63f, 1.64f, 1.65f, 1.66f, 1.67f, 1.68f, 1.69f,
   1.70f, 1.71f, 1.72f, 1.73f, 1.74f, 1.75f, 1.76f, 1.77f, 1.78f, 1.79f,
   1.80f, 1.81f, 1.82f, 1.83f, 1.84f, 1.85f, 1.86f, 1.87f, 1.88f, 1.89f,
   1.90f, 1.91f, 1.92f, 1.93f, 1.94f, 1.95f, 1.96f, 1.97f, 1.98f, 1.99f},
  // Ten to the power n/100, in three decimals; entries 44 and 94 keep the
  // instrument's own values 2.716 and 8.718.
  {1.000f, 1.023f, 1.047f, 1.072f, 1.096f, 1.122f, 1.148f, 1.175f, 1.202f, 1.230f,
   1.259f, 1.288f, 1.318f, 1.349f, 1.380f, 1.413f, 1.445f, 1.479f, 1.514f, 1.549f,
   1.585f, 1.622f, 1.660f, 1.698f, 1.738f, 1.778f, 1.820f, 1.862f, 1.905f, 1.950f,
   1.995f, 2.042f, 2.089f, 2.138f, 2.188f, 2.239f, 2.291f, 2.344f, 2.399f, 2.455f,
   2.512f, 2.570f, 2.630f, 2.692f, 2.716f, 2.818f, 2.884f, 2.951f, 3.020f, 3.090f,
   3.162f, 3.236f, 3.311f, 3.388f, 3.467f, 3.548f, 3.631f, 3.715f, 3.802f, 3.890f,
   3.981f, 4.074f, 4.169f, 4.266f, 4.365f, 4.467f, 4.571f, 4.677f, 4.786f, 4.898f,
   5.012f, 5.129f, 5.248f, 5.370f, 5.495f, 5.623f, 5.754f, 5.888f, 6.026f, 6.166f,
   6.310f, 6.457f, 6.607f, 6.761f, 6.918f, 7.079f, 7.244f, 7.413f, 7.586f, 7.762f,
   7.943f, 8.128f, 8.318f, 8.511f, 8.718f, 8.913f, 9.120f, 9.333f, 9.550f, 9.772f},
};
// clang-format on

namespace {

constexpr int kNoDetune = 7;  // OSC_DETUNE 0..14 prints as -7..7

}  // namespace

float operator_frequency(unsigned osc_mode, unsigned freq_coarse, unsigned freq_fine) {
  // A bank from the instrument stays within the rows. Larger field values
  // (up to 127 coarse, 255 fine) are clamped to the last entry, 31 or 99,
  // so that no lookup leaves the tables.
  const std::size_t mode = std::min<std::size_t>(osc_mode, kOscModes - 1);
  const std::size_t coarse = std::min<std::size_t>(freq_coarse, kCoarseSteps - 1);
  const std::size_t fine = std::min<std::size_t>(freq_fine, kFineSteps - 1);
  // Stored as float: the product is rounded once, and that rounded value is
  // what the score prints (1000 x 1.023 gives 1023.000000).
  const float frequency = FreqTableCoarse[mode][coarse] * FreqTableFine[mode][fine];
  return frequency;
}

// The lines below write an operator's values in the order of their
// positions in its table.
static_assert(kOutputLevelAt == 0 && kVelocitySensAt == 1 && kRate1At == 2 &&
                  kLevel1At == kRate1At + 4 && kAmpModSensAt == kLevel1At + 4 &&
                  kModeAt == kAmpModSensAt + 1 && kFactorAt == kModeAt + 1 &&
                  kDetuneAt == kFactorAt + 1 && kRateScaleAt == kDetuneAt + 1 &&
                  kOperatorTableValues == kRateScaleAt + 1,
              "an operator table's values in the order they are printed");

void printoperators(ScoreStream& fpout) {
  // Record 5 holds operator 1, which goes first. Each put() writes one line
  // of the table: its fixed text and its values, in order.
  for (std::size_t i = 0; i < kOperatorCount; ++i) {
    const dx7_operator& op = operators[kOperatorCount - 1 - i];
    const float frequency = operator_frequency(op.OSC_MODE, op.FREQ_COARSE, op.FREQ_FINE);
    fpout.put("f", kFirstOperatorTable + static_cast<int>(i), "   0    32    -2    ", op.OUTPUT_LEV,
              "    ", op.KEY_VEL_SENS, "   ", op.OP_EG_R1, "   ", op.OP_EG_R2, "   ", op.OP_EG_R3,
              "   ", op.OP_EG_R4, "   \r\n");
    fpout.put("        ", op.OP_EG_L1, "   ", op.OP_EG_L2, "   ", op.OP_EG_L3, "   ", op.OP_EG_L4,
              "   \r\n");
    fpout.put("        ", op.AMP_MOD_SENS, "   ", op.OSC_MODE, "   ", SixDecimals{frequency}, "   ",
              op.OSC_DETUNE - kNoDetune, "   \r\n");
    fpout.put("        ", op.OSC_RATE_SCALE, "   \r\n");
  }
}
