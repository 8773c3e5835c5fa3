#include "score/score.h"

#include <cstring>
#include <string_view>

#include "score/header.h"
#include "score/instrument.h"
#include "score/number_text.h"
#include "score/operator_tables.h"

namespace {

// Copies `text` to `out` and returns its end.
char* copy_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes the number that follows `index` (0 gives 01), zero-padded to two
// digits, and returns its end.
char* write_ordinal(char* out, long long index) {
  return write_decimal(out, ZeroPadded{index + 1, 2});
}

}  // namespace

void score_name(char (&out)[kScoreNameSize], int count, unsigned algorithm) {
  // "patch%02dALG%02u.sco" with count + 1 and algorithm + 1, both in full.
  char* end = copy_text(out, "patch");
  end = write_ordinal(end, count);
  end = copy_text(end, "ALG");
  end = write_ordinal(end, algorithm);
  end = copy_text(end, ".sco");
  *end = '\0';
}

void printscore(ScoreStream& fpout, const char* name) {
  printtop(fpout, global.ALGORITHM + 1, name);
  printoperators(fpout);
  printinstrument(fpout, name);
  printbottom(fpout);
}
