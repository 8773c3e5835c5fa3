/*
 * Appends a score's four sections in order, passing on the zero-based ALGORITHM byte plus one.
 */
#include "score/score.h"

#include "score/header.h"
#include "score/instrument.h"
#include "score/operator_tables.h"

void printscore(ScoreStream& fpout, const char* name) {
  printtop(fpout, global.ALGORITHM + 1, name);
  printoperators(fpout);
  printinstrument(fpout, name);
  printbottom(fpout);
}
