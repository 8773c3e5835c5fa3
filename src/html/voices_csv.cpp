/*
 * Builds the manifest in one pass, looking up banks and first duplicates by index, so both lists
 * must be the run's whole ones, in the order those indexes were taken from.
 */
#include "html/voices_csv.h"

#include "html/page_text.h"
#include "html/sound_hash.h"

namespace {

// The voice `first` of `voices` as "PATH:NUMBER"; nothing for kUnique.
void append_first(std::string& out, const std::vector<BankEntry>& banks,
                  const std::vector<VoiceEntry>& voices, std::size_t first) {
  // The caller writes the commas, so the field stays empty and the row keeps its seven columns.
  if (first == VoiceEntry::kUnique) return;
  const VoiceEntry& voice = voices[first];
  // Joined first, so that append_csv gets one field: bank a.syx, number 3 gives a.syx:3.
  append_csv(out, banks[voice.bank].path + ':' + std::to_string(voice.number));
}

}  // namespace

void write_voices_csv(std::string& out, const std::vector<BankEntry>& banks,
                      const std::vector<VoiceEntry>& voices) {
  out += "bank,number,name,algorithm,hash,first_with_same_hash,first_with_same_samples\n";
  for (const VoiceEntry& voice : voices) {
    append_csv(out, banks[voice.bank].path);
    out += ',' + std::to_string(voice.number) + ',';
    append_csv(out, voice.name);
    out += ',' + std::to_string(voice.algorithm) + ',';
    char hash[17];
    hash_text(hash, voice.hash);
    out += hash;
    out += ',';
    append_first(out, banks, voices, voice.same_as);
    out += ',';
    append_first(out, banks, voices, voice.sounds_as);
    out += "\n";
  }
}
