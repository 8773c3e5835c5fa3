// A note's six operators as the native Dx7Operators sets them up at its
// start, from a voice's two arrays (dx7.udo's operators' and voice's
// arrays), with the formulas the steps use again. Nothing here needs
// Csound, so that it can be tested and fuzzed alone.
#pragma once

#include <array>
#include <cstddef>

#include "opcodes/envelopes.h"

namespace dx7 {

// One operator's values that the steps use.
struct Operator {
  double pitch = 0;     // Hz before pitch offsets
  double factor = 0;    // a ratio-mode operator's ratio to the key
  double detune = 0;    // -7..7
  double ratio = 0;     // 1 in ratio mode
  double fixed = 0;     // 1 at a fixed frequency
  double amp_sens = 0;  // amplitude modulation's share
  double amp_on = 0;    // 1 with amplitude modulation
  double scaled = 0;    // output level with level scaling, microsteps
  double sens = 0;      // velocity sensitivity 0..7
  double output = 0;    // output level with velocity, microsteps
};

struct NoteSetup {
  Segments segments;
  std::array<Operator, kOperators> operators{};
  Six tail{};              // s its release takes to fall silent; -1: it never does
  Six start_phase{};       // cycles
  Six silent{};            // 1 for an operator that never sounds
  bool amplitude = false;  // an operator has amplitude modulation
};

// Where and when a note begins.
struct NoteStart {
  double key;       // MIDI
  double velocity;  // 0..127
  double time;      // s from the performance's start
};

// The setup of a note from the operators' values (ops: 15 an operator) and
// the voice's (voice), each of the length dx7.udo's arrays have.
NoteSetup setup_note(const double *ops, const double *voice, const NoteStart &start);

// A key's frequency, Hz.
double key_hz(double key);
// Cents a ratio-mode detune step at key frequency hz.
double detune_step(double hz);
// Microsteps that velocity 0..127 adds to an operator's level.
double velocity_shift(const Operator &o, double velocity);

}  // namespace dx7
