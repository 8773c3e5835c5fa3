// A bank's manifest, bank.tsv beside its page: what the index and
// voices.csv show of the bank and its voices, and what tells a later run
// whether the bank's pages are still those of its bytes, so that a folder
// of pages is read back as a collection without rendering anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "html/voice_entry.h"

// The manifest's first line: its format.
constexpr std::string_view kManifestMark = "dx7sco-pages 1";

// Appends the manifest of `bank` and its `count` voices at `voices` to
// `out`: the line kManifestMark, lines "program", "path", "orchestra",
// "bytes" and "added"
// each with its value after a tab, then a line of column names and a line
// per voice, its fields apart by tabs. The fields are shown text: a tab or
// a line feed in one is written as '?'.
void write_bank_manifest(std::string& out, const BankEntry& bank, const VoiceEntry* voices,
                         std::size_t count);

// Reads the manifest `text` into `bank` (all but its page, which is where
// the manifest is) and `voices` (appended; their `bank` is `place`, their
// duplicates kUnique). False, with nothing appended, when the text is not
// a whole manifest of the format kManifestMark.
bool read_bank_manifest(std::string_view text, std::size_t place, BankEntry& bank,
                        std::vector<VoiceEntry>& voices);
