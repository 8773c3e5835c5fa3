// The opening of every score: the comment box that names the algorithm and
// the voice, and the lookup tables f01 to f11 that all the orchestras share.
#pragma once

#include "score/score_stream.h"

// Writes the header for a voice on `algorithm` (1..32 for banks from the
// instrument) named `name`; a carriage return or line feed in the name is
// written as a blank.
void printtop(ScoreStream& fpout, int algorithm, const char* name);

// Writes the credit line of the comment box with `contact`, the author's
// e-mail address, closing the box in column 70 when the address has at most
// 30 characters and one blank after a longer one.
void printcredit(ScoreStream& fpout, const char* contact);
