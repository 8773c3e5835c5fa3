// dx7sco BANK: converts the 32 voices of a DX7 bank into 32 Csound test
// scores in the current directory, patch01ALGnn.sco to patch32ALGnn.sco.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "bank/bank.h"
#include "driver/score_file.h"
#include "score/score.h"
#include "score/score_stream.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("Cannot open file %s\n", "(null)");
    return 1;
  }
  const char* path = argv[1];
  // Past a file-size limit, let the write fail and report it, rather than
  // be killed with an incomplete score on disk.
  (void)std::signal(SIGXFSZ, SIG_IGN);  // cannot fail for a valid signal

  const int fpin = open(path, O_RDONLY | O_CLOEXEC);
  if (fpin < 0) {
    std::printf("Cannot open file %s\n", path);
    return 1;
  }
  // The whole bank is read and checked before any score file is touched.
  static dx7_bank bank;
  const long size = read_bank(fpin, bank);
  if (size < 0) {
    std::printf("Cannot read file %s\n", path);
    return 1;
  }
  if (const int voice = complete_bank(bank, static_cast<std::size_t>(size))) {
    std::printf("Bank %s ends before voice %d is complete\n", path, voice);
    return 1;
  }

  ScoreStream fpout;
  char out[kScoreNameSize];
  for (int count = 0; count < static_cast<int>(kVoiceCount); ++count) {
    convert_voice(fpout, bank.voices[count], count, out);
    switch (write_score_file(out, fpout)) {
      case ScoreFileResult::kWritten:
        break;
      case ScoreFileResult::kOpenFailed:
        std::printf("Couldn't open %s\n", out);
        return 1;
      case ScoreFileResult::kWriteFailed:
        std::printf("Couldn't write %s\n", out);
        return 1;
    }
  }
  // The status is the result of closing the bank: 0, or -1 (255) on failure.
  return close(fpin);
}
