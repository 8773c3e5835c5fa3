/*
 * Formats each voice's score in memory and adds it to one Replacement, so the set is committed
 * together or discarded.
 */
#include "writers/score_files.h"

#include "disk/replacement.h"
#include "writers/bank_voices.h"
#include "writers/voice_files.h"

bool write_score_files(const FileScan& scan, const Destination& to, int folder) {
  Replacement replacement(folder, shown_prefix(to));
  ScoreStream fpout;
  const bool written = for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    char out[kScoreNameSize];
    voice_file_name(out, number, scan, voice, FileKind::kScore);
    // The next voice clears the shared stream, so its text is added here.
    return write_voice_score(fpout, voice, to, out) && replacement.add(out, fpout.str());
  });
  return finish_voice_files(replacement, written, to, "score");
}
