// The numbers that the orchestra writers and dx7.udo share: where a voice
// table holds each value, and the rates the engine runs at. The build
// writes dx7.udo's definitions of them, and of the operator table's
// positions (score/instrument_fields.h), from these (make_udo.cpp), so that
// each is changed here alone.
#pragma once

#include <cstddef>

#include "bank/voice.h"

// A voice table (orchestra/voice_table.h), by position.
constexpr int kScalingAt = 0;      // operator n's level scaling at 5 (n - 1)
constexpr int kScalingValues = 5;  // break point, left and right depth, left and right curve
constexpr int kPitchRate1At = kScalingAt + static_cast<int>(kOperatorCount) * kScalingValues;
constexpr int kPitchLevel1At = kPitchRate1At + 4;  // after the four rates
constexpr int kLfoWaveAt = kPitchLevel1At + 4;     // after the four levels
constexpr int kLfoSyncAt = kLfoWaveAt + 1;
constexpr int kPitchModSensAt = kLfoSyncAt + 1;
constexpr int kAmpModDepthAt = kPitchModSensAt + 1;
constexpr int kOscSyncAt = kAmpModDepthAt + 1;
constexpr int kTransposeAt = kOscSyncAt + 1;
// What a test score's instrument statement carries too, for notes from
// MIDI: the LFO's delay, pitch depth and speed, then the feedback.
constexpr int kStatementLfoAt = kTransposeAt + 1;
constexpr int kStatementValues = 4;
constexpr int kVoiceTableValues = kStatementLfoAt + kStatementValues;

// The engine's own sample rate, at which it counts samples, and the samples
// of it a step of the controls (envelopes, LFO) lasts. The orchestras run
// at the same rate and block size.
constexpr int kEngineRate = 48000;  // Hz
constexpr int kEngineBlock = 64;    // samples: 750 steps a second
// The sample rate at which the envelopes' rates are given and the counts
// of their static segments were measured (dx7.udo's giDx7Statics).
constexpr int kStaticsRate = 44100;  // Hz
