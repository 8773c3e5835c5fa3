// voices.csv: one row per voice of the run, so that a whole archive's
// duplicates are found in one call.
#pragma once

#include <string>
#include <vector>

#include "html/voice_entry.h"

// Appends the manifest of `voices` from `banks` to `out`: a header row,
// then per voice its bank's path, its number, its name, its algorithm, the
// hash of its sound bytes, when an earlier voice of the run has the same
// hash the first of them as "PATH:NUMBER" (else empty), and when an earlier
// voice's test phrase rendered the very same samples the first of those
// (else empty). Lines end in a line feed alone, so that grep and awk read
// the fields as they are.
void write_voices_csv(std::string& out, const std::vector<BankEntry>& banks,
                      const std::vector<VoiceEntry>& voices);
