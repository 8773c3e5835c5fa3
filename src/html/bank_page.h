// A bank's page: per voice its name, a player of its test phrase, its
// instrument in the bank's orchestra with the lines of a piece that play
// it, its algorithm, its six envelopes and pitch envelope, and the
// spectrogram of its phrase.
#pragma once

#include <string>
#include <vector>

#include "html/voice_entry.h"

// Appends the page of `bank` to `out`; `voices` are the run's, `first` and
// `count` say which of them are the bank's. `to_index` is the index's
// address from the page ("../index.html"). Each voice's section has the id
// "vN", N its number, and plays its sound_file, which lies beside the page.
void write_bank_page(std::string& out, const BankEntry& bank, const std::vector<BankEntry>& banks,
                     const std::vector<VoiceEntry>& voices, std::size_t first, std::size_t count,
                     const std::string& to_index);
