/*
 * Writes one row per voice, in the order of `voices`, resolving each voice's bank and first match
 * by unchecked index into the two vectors.
 */
#include "html/voices_csv.h"

#include "html/page_text.h"
#include "html/sound_hash.h"

void write_voices_csv(std::string& out, const std::vector<BankEntry>& banks,
                      const std::vector<VoiceEntry>& voices) {
  out += "bank,number,name,algorithm,hash,first_with_same_hash\n";
  for (const VoiceEntry& voice : voices) {
    append_csv(out, banks[voice.bank].path);
    out += ',' + std::to_string(voice.number) + ',';
    append_csv(out, voice.name);
    out += ',' + std::to_string(voice.algorithm) + ',';
    char hash[17];
    hash_text(hash, voice.hash);
    out += hash;
    out += ',';
    if (voice.same_as != VoiceEntry::kUnique) {
      const VoiceEntry& first = voices[voice.same_as];
      // Joined before quoting, so that a path with a comma stays one field together with its
      // number.
      append_csv(out, banks[first.bank].path + ':' + std::to_string(first.number));
    }
    out += "\n";
  }
}
