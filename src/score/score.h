// One score file: its name and its whole text, for the voice being converted.
#pragma once

#include <cstddef>

#include "bank/voice.h"
#include "score/score_stream.h"

// Room for the longest name, "patch-2147483647ALG4294967296.sco", and its
// terminator.
constexpr std::size_t kScoreNameSize = 34;

// The digits the voice numbers of a file of `voices` voices take in the
// names of its scores: two up to 99 voices, and past that as many as the
// largest number has, so that the names of one file sort in voice order.
int number_width(std::size_t voices);

// The file name of voice `count` (0 and up) of a file on `algorithm` (the
// ALGORITHM byte), the voice's number taking at least `width` (1..10) digits:
// patch01ALG05.sco for voice 0 on algorithm byte 4 and width 2, and
// patch100ALG05.sco for voice 99. The algorithm takes at least two digits.
// Neither number is ever cut.
void score_name(char (&out)[kScoreNameSize], int count, unsigned algorithm, int width);

// Writes the whole score of the current voice, named `name`: the header, the
// operator tables, the instrument statement and the test notes.
void printscore(ScoreStream& fpout, const char* name);
