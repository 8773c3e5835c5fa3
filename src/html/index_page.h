// index.html: every voice of the run in one table (its bank, number, name,
// algorithm, feedback and, for a voice whose sound came earlier in the
// run, which voice that was), sortable by any column and filtered by name
// with a few lines of script. The address may set both: index.html#filter=
// brass&sort=name (sort=-name for the reverse order).
#pragma once

#include <string>
#include <vector>

#include "html/voice_entry.h"

void write_index_page(std::string& out, const std::vector<BankEntry>& banks,
                      const std::vector<VoiceEntry>& voices);
