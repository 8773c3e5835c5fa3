// What a test score hands the orchestra that plays it: the numbers of its
// tables and the p-fields of its instrument statement. The score writers
// write them and the orchestra writer reads them by these names.
#pragma once

#include <iterator>

#include "bank/voice.h"

// Tables f01 to f11: the lookup tables every score carries.
constexpr int kSineTable = 1;               // f01: one sine cycle
constexpr int kOutputLevelTable = 2;        // f02: operator output level to amplitude
constexpr int kRateScalingTable = 3;        // f03: keyboard rate scaling
constexpr int kRateRiseTable = 4;           // f04: envelope rise time for a level change
constexpr int kRateRisePercentTable = 5;    // f05: envelope rise, in percent
constexpr int kRateDecayTable = 6;          // f06: envelope decay time for a level change
constexpr int kRateDecayPercentTable = 7;   // f07: envelope decay, in percent
constexpr int kPeakDeviationTable = 8;      // f08: envelope level to peak deviation
constexpr int kVelocityAmplitudeTable = 9;  // f09: velocity to amplitude factor
constexpr int kVelocityScalingTable = 10;   // f10: velocity sensitivity scaling
constexpr int kFeedbackScalingTable = 11;   // f11: feedback scaling
// Tables f12 to f17: one per operator, operator 1 first.
constexpr int kFirstOperatorTable = 12;

// What an operator table holds after its GEN header, by position: the
// orchestras read them by these (dx7.udo's giDx7OutputLevel ...
// giDx7RateScale, which the build writes from these).
constexpr int kOutputLevelAt = 0;   // 0..99
constexpr int kVelocitySensAt = 1;  // 0..7
constexpr int kRate1At = 2;         // rates 1..4 at 2..5 (0..99)
constexpr int kLevel1At = 6;        // levels 1..4 at 6..9 (0..99)
constexpr int kAmpModSensAt = 10;   // 0..3
constexpr int kModeAt = 11;         // 0 ratio, 1 fixed frequency
constexpr int kFactorAt = 12;       // the frequency factor: a ratio, or Hz
constexpr int kDetuneAt = 13;       // -7..7
constexpr int kRateScaleAt = 14;    // keyboard rate scaling 0..7
constexpr int kOperatorTableValues = 15;
static_assert(kLevel1At == kRate1At + 4 && kAmpModSensAt == kLevel1At + 4,
              "four rates, then four levels");

// The p-fields of the instrument statement; the notes after it carry p1 to
// p5 and take the rest from it.
constexpr int kPitchField = 4;           // octave.pitch class
constexpr int kVelocityField = 5;        // 0..127
constexpr int kLfoDelayField = 7;        // 0..99
constexpr int kPitchDepthField = 8;      // LFO pitch modulation depth, 0..99
constexpr int kLfoSpeedField = 9;        // 0..99
constexpr int kFirstOperatorField = 10;  // p10 to p15: the tables of operators 1 to 6
constexpr int kFirstSharedField = 16;    // p16 to p24: the values of kSharedFieldValues
constexpr int kFeedbackField = 25;       // 0..7
constexpr int kStatementFields = 25;

// p16 to p24, in order: shared table numbers, and at p17 a constant, 4000,
// that the statement carries and these orchestras do not read.
constexpr int kSharedFieldValues[] = {kOutputLevelTable,     4000,
                                      kRateScalingTable,     kPeakDeviationTable,
                                      kRateRiseTable,        kRateDecayTable,
                                      kVelocityScalingTable, kVelocityAmplitudeTable,
                                      kFeedbackScalingTable};
static_assert(kFirstOperatorField + static_cast<int>(kOperatorCount) == kFirstSharedField,
              "p10 to p15 name the operator tables");
static_assert(kFirstSharedField + static_cast<int>(std::size(kSharedFieldValues)) == kFeedbackField,
              "p16 to p24 lie between the operator tables and the feedback");
