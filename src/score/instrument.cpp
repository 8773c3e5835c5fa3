#include "score/instrument.h"

#include <iterator>
#include <string_view>

#include "bank/voice.h"
#include "score/instrument_fields.h"

namespace {

// How many of p16 to p24 end the statement's second line.
constexpr std::size_t kSharedOnSecondLine = 2;

// p10 to p24 as the statement's lines break them, from its second line to
// the blank before the feedback: " 12 13 14 15 16 17 2 4000\r\n 3 8 4 6 10 9
// 11 ". Made at compile time: the same for every score.
struct FixedFields {
  char text[64];
  std::size_t size;
};

constexpr void add(FixedFields& fields, char c) {
  fields.text[fields.size++] = c;
}

constexpr void add_number(FixedFields& fields, int value) {  // value >= 0
  char digits[10] = {};
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) add(fields, digits[--n]);
}

constexpr FixedFields make_fixed_fields() {
  FixedFields fields{};
  for (std::size_t op = 0; op < kOperatorCount; ++op) {
    add(fields, ' ');
    add_number(fields, kFirstOperatorTable + static_cast<int>(op));
  }
  for (std::size_t i = 0; i < std::size(kSharedFieldValues); ++i) {
    if (i == kSharedOnSecondLine) add(fields, '\r'), add(fields, '\n');
    add(fields, ' ');
    add_number(fields, kSharedFieldValues[i]);
  }
  add(fields, ' ');
  return fields;
}

constexpr FixedFields kFixedFields = make_fixed_fields();

}  // namespace

void printinstrument(ScoreStream& fpout, const char* name) {
  fpout.put("t 0 20\r\n");
  // p1 to p6 as the first note's, then p7 to p9 (kLfoDelayField ...), the
  // fixed fields and p25 (kFeedbackField).
  fpout.put("i01 0 2.49 6.00 87 0 ", global.LFO_DELAY, " ", global.LF_PT_MOD_DEP, " ",
            global.LFO_SPEED, " \r\n");
  fpout.put(std::string_view(kFixedFields.text, kFixedFields.size), global.FEEDBACK, "\r\n");
  fpout.put("; Algorithm = ", global.ALGORITHM + 1, "\r\n");
  fpout.put("; Patch name is ", VoiceNameText{name}, "\r\n\r\n");
}

void printbottom(ScoreStream& fpout) {
  fpout.put(
      "i 1.1   1.00   2.54  6.07    87\r\n"
      "i 1.2   2.00   2.16  6.08    75\r\n"
      "i 1.3   2.49   2.20  7.03    90\r\n"
      "i 1.4   3.01   2.20  7.04    74\r\n"
      "i 1.5   3.50   2.18  7.11    90\r\n"
      "i 1     4.01   2.15  8.00    75\r\n"
      "i 1.1   4.24   2.13  8.07    69\r\n"
      "i 1.2   4.50   2.07  8.08    72\r\n"
      "i 1.3   4.72   2.09  9.03    90\r\n"
      "i 1.4   4.98   2.16  9.00    79\r\n"
      "f0         9                             ;allow for a 4-beat final decay.\r\n"
      "e\r\n");
}
