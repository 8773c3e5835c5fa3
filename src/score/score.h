// One score file: its name and its whole text, for the voice being converted.
#pragma once

#include <cstddef>

#include "bank/voice.h"
#include "score/score_stream.h"

// Room for the longest name, "patch-2147483647ALG4294967296.sco", and its
// terminator.
constexpr std::size_t kScoreNameSize = 34;

// The file name of voice `count` (0 and up) of a bank on `algorithm` (the
// ALGORITHM byte): patch01ALG05.sco for voice 0 on algorithm byte 4, and
// patch100ALG05.sco for voice 99. Both numbers take at least two digits and
// are never cut.
void score_name(char (&out)[kScoreNameSize], int count, unsigned algorithm);

// Writes the whole score of the current voice, named `name`: the header, the
// operator tables, the instrument statement and the test notes.
void printscore(ScoreStream& fpout, const char* name);
