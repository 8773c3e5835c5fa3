// The default output: a test score per voice, patch01ALG05.sco and on.
#pragma once

#include "bank/sysex.h"
#include "writers/destination.h"

// Writes the score of every voice of `scan` into `folder` (AT_FDCWD or an
// open folder), all of them or none; says why when it fails.
bool write_score_files(const FileScan& scan, const Destination& to, int folder);
