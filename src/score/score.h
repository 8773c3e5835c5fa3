// One score file's whole text, for the voice being converted; its name is
// score/score_name.h's.
#pragma once

#include "bank/voice.h"
#include "score/score_stream.h"

// Writes the whole score of the current voice, named `name`: the header, the
// operator tables, the instrument statement and the test notes.
void printscore(ScoreStream& fpout, const char* name);
