#include "score/score.h"

#include <cstdio>

#include "score/header.h"
#include "score/instrument.h"
#include "score/operator_tables.h"

void score_name(char (&out)[kScoreNameSize], int count, unsigned algorithm) {
  // At most 17 characters and the terminator: it always fits.
  (void)std::snprintf(out, sizeof out, "patch%02dALG%02u.sco", count + 1, algorithm + 1);
}

void printscore(ScoreStream& fpout, const char* name) {
  printtop(fpout, global.ALGORITHM + 1, name);
  printoperators(fpout);
  printinstrument(fpout, name);
  printbottom(fpout);
}
