// The body of an instrument that plays one DX7 voice on one algorithm: its
// six operators wired as the algorithm says, from arrays and values that
// the caller names. The orchestras of the test scores and the orchestras of
// whole banks differ only in where a voice's values come from and where
// the sound goes.
#pragma once

#include <string>

#include "orchestra/algorithms.h"

// Csound expressions for where a voice is found.
struct VoiceSource {
  std::string operators_setup;  // lines that make `operators`, or ""
  std::string operators;        // an i-array: operator n's 15 values at 15 (n - 1)
  std::string voice_table;      // an i-array: the rest of the voice (voice_table.h)
  std::string lfo_delay;        // 0..99
  std::string pitch_depth;      // LFO pitch modulation depth, 0..99
  std::string lfo_speed;        // 0..99
  std::string feedback;         // 0..7
  std::string slot;             // the instrument's playing state (write_slot_taken)
};

// Where a note's sound goes, and how long a note from a score rings.
struct VoiceOutput {
  std::string send;           // lines that send `acarriers` out
  std::string score_release;  // a Csound expression, s
  // true: a score note over which the sustain from the score goes down
  // before its key is up (or is down as it begins) may last
  // giDx7PedalHold longer, which the pedal holds its key for
  bool score_sustain = false;
};

// Appends the lines that play the voice for a note of pitch kPitchField
// (octave.pitch class below 20, Hz from 20 on) and velocity kVelocityField
// (0..127; both p-fields of score/instrument_fields.h), a tied note going
// on from the note it continues. The note's start, controls and end are
// dx7.udo's (Dx7Note, Dx7NoteEnd); the lines wire the algorithm's
// operators and put the sum of the carriers in `acarriers` (in cycles: a
// full carrier peaks at 2) for `output.send`. A score note's release lasts
// `output.score_release`, which may read the release of the voice in
// `irelease` (seconds; -1 when the voice sustains after the key is up); a
// MIDI note's lasts until it dies away.
void write_voice_body(std::string& out, const Algorithm& a, const VoiceSource& source,
                      const VoiceOutput& output);

// The test scores' source: the operator tables, LFO and feedback in the
// p-fields of score/instrument_fields.h, the rest in the array
// `voice_table`.
VoiceSource score_source(const std::string& voice_table);

// An instrument's playing state (its notes from MIDI, its controls from the
// score) lives in a slot of its own, which the orchestra takes for it
// before its instr line: the i-variable `slot` names it.
void write_slot_taken(std::string& out, const std::string& slot);
// After the instrument's definition: the instrument numbered `number` (a
// Csound expression) is the one in `slot`, to the controls from the score.
void write_slot_owner(std::string& out, const std::string& slot, const std::string& number);
// After the orchestra's last instrument: sizes the playing states to the
// slots taken so far (by this orchestra and those included before it),
// every pan in the middle; `label` is a header label unique to the piece.
void write_slot_states(std::string& out, const std::string& label);
