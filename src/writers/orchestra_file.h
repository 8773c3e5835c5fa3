// --orc: one orchestra a bank, every voice a named instrument, STEM_NN;
// the same orchestra plays the song of --midi.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bank/sysex.h"
#include "writers/destination.h"

// The stem of the instruments in the orchestra `to.orchestra`: "brass" for
// brass.orc, whose instruments are brass_01 and on.
std::string instruments_of(const Destination& to);

// The name of voice `number`'s (0..) instrument: "brass_05", numbered as
// its score is.
std::string instrument_name(const std::string& stem, std::size_t number, const FileScan& scan);

// The number of voice `number`'s (0..) instrument in the orchestra `to`:
// to.first_instrument and on, 0 (none) past the bank's kInstrumentsABank-th
// voice, where the next bank's numbers are.
int instrument_number(const Destination& to, std::size_t number);

// The text of the bank's orchestra, every voice an instrument, whose names
// go into `instruments`. Every voice's algorithm must have an orchestra.
std::string bank_orchestra_text(const FileScan& scan, const Destination& to,
                                std::vector<std::string>& instruments);

// Writes the bank's orchestra into `to.orchestra` in `folder` (AT_FDCWD or
// an open folder), whole or not at all; says why when it fails.
bool write_orchestra_file(const FileScan& scan, const Destination& to, int folder);
