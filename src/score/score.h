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

// A voice's place in its file: its index there (0 and up) and the digits
// its number takes (1..10, see number_width).
struct VoiceNumber {
  int count;
  int width;
};

// The file name of the voice at `voice` on `algorithm` (the ALGORITHM
// byte): patch01ALG05.sco for voice 0 on algorithm byte 4 with width 2,
// patch100ALG05.sco for voice 99, and patch001ALG05.sco for voice 0 with
// width 3. The algorithm takes at least two digits. Neither number is ever
// cut.
void score_name(char (&out)[kScoreNameSize], VoiceNumber voice, unsigned algorithm);

// Writes the whole score of the current voice, named `name`: the header, the
// operator tables, the instrument statement and the test notes.
void printscore(ScoreStream& fpout, const char* name);
