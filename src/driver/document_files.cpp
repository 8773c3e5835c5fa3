/*
 * Renders each voice's score into memory, wraps it in a Csound document and gathers the documents
 * in one Replacement, stopping at the first voice that fails.
 */
#include "driver/document_files.h"

#include <string>

#include "csd/document.h"
#include "driver/bank_voices.h"
#include "driver/replacement.h"
#include "driver/voice_files.h"

bool write_document_files(const FileScan& scan, const Destination& to, int folder) {
  Replacement replacement(folder, shown_prefix(to));
  ScoreStream fpout;
  std::string document;
  const bool written = for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    char out[kScoreNameSize];
    voice_file_name(out, number, scan, voice, FileKind::kDocument);
    if (!write_voice_score(fpout, voice, to, out)) return false;
    char wav[kScoreNameSize];
    voice_file_name(wav, number, scan, voice, FileKind::kWav);
    // write_csd appends, so without this each document would begin with the text of the ones
    // before.
    document.clear();
    write_csd(document, wav, voice, fpout.str());
    return replacement.add(out, document);
  });
  return finish_voice_files(replacement, written, to, "document");
}
