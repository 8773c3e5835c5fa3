/*
 * Formats a voice's score, then wraps it in a Csound document that names the voice's WAV file.
 */
#include "writers/voice_document.h"

#include "csd/document.h"
#include "score/score_name.h"
#include "writers/bank_voices.h"
#include "writers/voice_files.h"

bool VoiceDocuments::write(std::string& document, std::size_t number, const Voice& voice,
                           const char* file) {
  if (!write_voice_score(score_, voice, to_, file)) return false;
  char wav[kScoreNameSize];
  voice_file_name(wav, number, scan_, voice, FileKind::kWav);
  // Cleared only after the score succeeds: a failure leaves the caller's text untouched.
  document.clear();
  write_csd(document, wav, voice, score_.str());
  return true;
}
