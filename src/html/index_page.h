// index.html: every voice of the run in one table (its bank, number, name,
// algorithm, feedback and, for a voice whose sound came earlier in the
// run, which voice that was, and its instrument), sortable by any column, its head marked with
// the direction, and filtered by name (whatever the case and the blanks),
// bank and algorithm with a few lines of script. The address may set all
// of it: index.html#filter=brass&bank=a.syx&algorithm=5&sort=name
// (sort=-name for the reverse order).
#pragma once

#include <string>
#include <vector>

#include "html/voice_entry.h"

void write_index_page(std::string& out, const std::vector<BankEntry>& banks,
                      const std::vector<VoiceEntry>& voices);
