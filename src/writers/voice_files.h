// What the writers of a file per voice (scores, documents, WAV files)
// share: the voice's score, and the end of the replacement that writes the
// bank's files all or none.
#pragma once

#include <string>

#include "bank/voice.h"
#include "score/score_stream.h"
#include "writers/destination.h"

class Replacement;

// Writes the score of `voice`, the current voice, into `fpout`. A score has
// a bounded size, far below the stream's capacity; were it ever cut short,
// prints "Couldn't write" with `file` and returns false.
bool write_voice_score(ScoreStream& fpout, const Voice& voice, const Destination& to,
                       const char* file);

// With `written`, commits `replacement` and warns on standard error, in
// one line, when the folder holds `kind`s ("score") of another conversion
// under the numbers just written; otherwise, or when committing fails,
// discards it. True when every file is written.
bool finish_voice_files(Replacement& replacement, bool written, const Destination& to,
                        const char* kind);
