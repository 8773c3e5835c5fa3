// A voice as Csound i-arrays (fillarray): what the test scores do
// not carry, as one array in the order dx7.udo names (giDx7Scaling ...
// giDx7Transpose): each operator's keyboard level scaling, the pitch
// envelope, the LFO's wave, sync, pitch-modulation sensitivity and
// amplitude-modulation depth, oscillator key sync and transpose, then the
// LFO's delay, pitch depth and speed and the feedback that the scores carry
// too (for notes from MIDI); and what they do carry, as another. Arrays, not
// tables, so that an orchestra lists no table when it starts.
#pragma once

#include <string>

#include "bank/voice.h"
#include "score/instrument_fields.h"

// Appends "NAME[] fillarray ..." (48 values) with the values of `voice`, as
// they stand: the opcodes keep each to its range.
void write_voice_table(std::string& out, const char* name, const Voice& voice);

// The same array with the values of the instrument's initial voice: no
// level scaling, a pitch envelope at level 50 throughout, a triangle LFO
// with key sync and pitch-modulation sensitivity 3, no amplitude
// modulation, oscillator key sync on, no transpose.
void write_default_voice_table(std::string& out, const char* name);

// The values the test scores carry, as one array: operator n's 15 values as
// its score table holds them at 15 (n - 1), then the LFO delay, its pitch
// modulation depth, its speed and the feedback at kLfoDelayAt.. .
constexpr int kOperatorValues = kOperatorTableValues;
constexpr int kLfoDelayAt = 6 * kOperatorValues;
void write_operator_values(std::string& out, const char* name, const Voice& voice);
