// The part of a score after the operator tables: the instrument statement
// that carries the voice-wide values, and the fixed phrase of test notes.
#pragma once

#include "score/score_stream.h"

// Writes the tempo statement, the instrument statement for the voice in
// `global`, and the comments naming its algorithm and `name` (a carriage
// return or line feed in the name written as a blank).
void printinstrument(ScoreStream& fpout, const char* name);

// Writes the ten test notes, the final-decay statement and the end statement.
void printbottom(ScoreStream& fpout);
