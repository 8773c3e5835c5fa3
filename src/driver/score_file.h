// Puts the text of one score on disk, so that a score file is either
// complete or absent.
#pragma once

#include "score/score_stream.h"

enum class ScoreFileResult {
  kWritten,      // the file holds exactly the text
  kOpenFailed,   // the file could not be created; nothing was written
  kWriteFailed,  // writing or closing failed; the incomplete file was removed
};

// Creates or truncates the file `out` in the current directory and writes
// the whole text of `fpout` with a single write where the system allows.
ScoreFileResult write_score_file(const char* out, const ScoreStream& fpout);
