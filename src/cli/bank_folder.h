// Where the scores of each bank of a call go: the folder given, or a
// folder of the bank's own named after it.
#pragma once

#include <cstddef>
#include <string>

#include "writers/destination.h"

struct Options;

// True when each bank goes into a folder of its own: with --tree or --html,
// or with several banks and no --orc.
bool folder_per_bank(const Options& options);

// False when bank `bank` would go into a folder of its own that its name
// cannot give: one named ".", ".." or nothing, as "..syx" and "banks/" give.
bool names_its_folder(const Options& options, std::size_t bank);

// The folder bank `bank` goes into. Its own folder is named after its file
// name without the last extension ("banks/brass.syx" gives "brass"), or
// with --tree after its whole path as given, less the "." and ".."
// components and a leading "/" ("../banks/a/brass.syx" gives
// "banks/a/brass"); either inside the folder given, or the current one.
// With --orc, the bank's orchestra goes into the folder given, or with
// --tree into the folders of its path inside it, named after the bank:
// "brass.orc", and its instruments are numbered from the first bank's
// number (--number) plus kInstrumentsABank for each bank before it. With
// --html the orchestra is named too, for the pages to name it.
Destination destination_of(const Options& options, std::size_t bank);
