// The voices of a file in order, each as a value and as the current voice
// of the score writers, and the names of their files.
#pragma once

#include <cstddef>

#include "bank/sysex.h"
#include "bank/voice.h"
#include "score/score_name.h"

// Visits every voice of the file in order, with its number across the
// file (0..), the voice also made the current one for the score writers.
// Stops at the first visit that returns false, and returns false then.
template <typename Visit>
bool for_each_voice(const FileScan& scan, Visit visit) {
  std::size_t number = 0;
  Dump dump{};
  for (std::size_t at = 0; next_dump(scan, at, dump);) {
    for (std::size_t index = 0; index < voice_count(dump); ++index, ++number) {
      const Voice voice = dump_voice(dump, index);
      make_current(voice);
      if (!visit(number, voice)) return false;
    }
  }
  return true;
}

// The name of voice `number`'s (0..) file of `kind` in the file `scan`:
// "patch01ALG05.sco", "patch01ALG05.csd".
inline void voice_file_name(char (&out)[kScoreNameSize], std::size_t number, const FileScan& scan,
                            const Voice& voice, FileKind kind) {
  score_name(out, {static_cast<int>(number), number_width(scan.voices)}, voice.global.ALGORITHM,
             kind);
}
