#include "score/score.h"

#include <algorithm>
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

// Writes the number that follows `index` (0 gives 01), zero-padded to
// `width` digits, and returns its end.
char* write_ordinal(char* out, long long index, int width) {
  return write_decimal(out, ZeroPadded{index + 1, width});
}

constexpr std::size_t kMostNarrowVoices = 99;  // files of up to 99 voices: 01 to 99
constexpr int kNarrowWidth = 2;
constexpr int kMostWidth = 10;  // the digits of the largest int: the name still fits

}  // namespace

int number_width(std::size_t voices) {
  if (voices <= kMostNarrowVoices) return kNarrowWidth;
  int digits = 1;
  for (; voices >= 10; voices /= 10) ++digits;
  return digits;
}

void score_name(char (&out)[kScoreNameSize], VoiceNumber voice, unsigned algorithm) {
  // "patch%0*dALG%02u.sco" with the width, count + 1 and algorithm + 1, both in full.
  char* end = copy_text(out, "patch");
  end = write_ordinal(end, voice.count, std::clamp(voice.width, 1, kMostWidth));
  end = copy_text(end, "ALG");
  end = write_ordinal(end, algorithm, kNarrowWidth);
  end = copy_text(end, ".sco");
  *end = '\0';
}

void printscore(ScoreStream& fpout, const char* name) {
  printtop(fpout, global.ALGORITHM + 1, name);
  printoperators(fpout);
  printinstrument(fpout, name);
  printbottom(fpout);
}
