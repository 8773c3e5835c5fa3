#include "score/instrument.h"

#include "bank/voice.h"

void printinstrument(ScoreStream& fpout, const char* name) {
  fpout.put("t 0 20\r\n");
  // p7 to p9: LFO delay, pitch-modulation depth, speed; p10 to p15 the
  // operator tables; p16 to p24 the shared tables and constants; p25 feedback.
  fpout.put("i01 0 2.49 6.00 87 0 ", global.LFO_DELAY, " ", global.LF_PT_MOD_DEP, " ",
            global.LFO_SPEED, " \r\n");
  fpout.put(" 12 13 14 15 16 17 2 4000\r\n");
  fpout.put(" 3 8 4 6 10 9 11 ", global.FEEDBACK, "\r\n");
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
