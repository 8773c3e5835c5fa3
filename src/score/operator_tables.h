// The six operator tables f12 to f17 of a score, and the frequency tables
// that turn an operator's frequency fields into its frequency factor.
#pragma once

#include <cstddef>

#include "score/score_stream.h"

constexpr std::size_t kOscModes = 2;      // 0 frequency ratio, 1 fixed frequency
constexpr std::size_t kCoarseSteps = 32;  // FREQ_COARSE 0..31
constexpr std::size_t kFineSteps = 100;   // FREQ_FINE 0..99

// Indexed [OSC_MODE][FREQ_COARSE]: the ratio 0.5, 1, 2 ... 31, or the fixed
// frequency 1, 10, 100, 1000 Hz repeated.
extern const float FreqTableCoarse[kOscModes][kCoarseSteps];
// Indexed [OSC_MODE][FREQ_FINE]: the ratio 1.00 ... 1.99, or the fixed
// frequency multiplier 1.000 ... 9.772, as the instrument tabulates it.
extern const float FreqTableFine[kOscModes][kFineSteps];

// The frequency factor of an operator: coarse times fine, rounded once to
// single precision. Values beyond a table row use the row's last entry.
float operator_frequency(unsigned osc_mode, unsigned freq_coarse, unsigned freq_fine);

// Writes f12 (operator 1) to f17 (operator 6) for the voice in `operators`.
void printoperators(ScoreStream& fpout);
