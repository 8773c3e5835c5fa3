// The orchestra of a whole bank, for a piece of one's own: the opcodes
// behind an include guard, and every voice as an instrument named after
// the bank, "STEM_NN", and numbered, that plays it whole on its own
// algorithm. It sets no sr, ksmps, nchnls or 0dbfs and numbers no table, so
// that any piece can include it, and the orchestras of several banks
// converted together (their numbers differ).
#pragma once

#include <string>
#include <string_view>

#include "bank/voice.h"

// The instruments' stem for a bank file whose name, without its folder and
// last extension, is `file_stem`: every character Csound does not allow in
// a name becomes '_', a leading digit gets a 'b' before it, and an empty
// stem is "bank".
std::string instrument_stem(std::string_view file_stem);

// Appends the opening comment, which shows how to play the instruments,
// and the opcodes; `stem` is an instrument_stem, `file` the orchestra's
// file name ("brass.orc") and `first` the name of its first instrument.
void write_bank_orchestra_head(std::string& out, const std::string& stem, const std::string& file,
                               const std::string& first);

// Appends the instrument `instrument` ("STEM_NN") for `voice`, named in
// its comment. Throws std::out_of_range when the voice's algorithm is past
// 32. `numbers` say how MIDI programs and scores reach it.
struct InstrumentNumbers {
  int program;     // 1..32: MIDI program 0..31 of its bank, plus 1; 0 for none
  int instrument;  // "instr 101, brass_01" plays the voice under either; 0 for none
};
void write_bank_voice(std::string& out, const std::string& instrument, const Voice& voice,
                      InstrumentNumbers numbers);

// Appends what follows the last voice of the bank whose instruments' stem
// is `stem`: their playing states.
void write_bank_orchestra_tail(std::string& out, const std::string& stem);
