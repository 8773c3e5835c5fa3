/*
 * Builds each voice's Csound document in memory, in bank order, and queues them all in one
 * Replacement that is settled once, after the last voice or the first failure.
 */
#include "writers/document_files.h"

#include <string>

#include "disk/replacement.h"
#include "writers/bank_voices.h"
#include "writers/voice_document.h"
#include "writers/voice_files.h"

bool write_document_files(const FileScan& scan, const Destination& to, int folder) {
  Replacement replacement(folder, shown_prefix(to));
  VoiceDocuments documents(scan, to);
  std::string document;
  const bool written = for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    char out[kScoreNameSize];
    voice_file_name(out, number, scan, voice, FileKind::kDocument);
    // A false from either call ends the walk, so `written` is true only when every voice's
    // document was added.
    return documents.write(document, number, voice, out) && replacement.add(out, document);
  });
  return finish_voice_files(replacement, written, to, "document");
}
