/*
 * Holds the steps the per-voice writers share: formatting one score, and closing a set of files by
 * commit or discard, with a warning about leftovers.
 */
#include "writers/voice_files.h"

#include <cstdio>

#include "disk/messages.h"
#include "disk/replacement.h"
#include "score/score.h"

bool write_voice_score(ScoreStream& fpout, const Voice& voice, const Destination& to,
                       const char* file) {
  fpout.clear();
  printscore(fpout, voice.name);
  // One check after the whole score is enough to catch a cut anywhere in it.
  if (!fpout.bad()) return true;
  report_failure("Couldn't write %s%s\n", shown_prefix(to).c_str(), file);
  return false;
}

bool finish_voice_files(Replacement& replacement, bool written, const Destination& to,
                        const char* kind) {
  // After a failed voice, commit is not tried, so a partial set replaces nothing.
  if (!written || !replacement.commit()) {
    (void)replacement.discard();  // reports what it cannot remove
    return false;
  }
  const Replacement::Leftovers& leftovers = replacement.leftovers();
  // Leftovers bring only a warning, since the new files are already committed.
  if (leftovers.count == 0) return true;
  std::string shown = to.folder.empty() ? "." : to.folder;
  // "out/" is shown as "out", while "/" alone keeps its slash.
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  // A warning that cannot be written cannot be reported either.
  (void)std::fprintf(stderr,
                     "dx7sco: %s: %zu %s%s from another conversion left in place, such as %s\n",
                     shown.c_str(), leftovers.count, kind, leftovers.count == 1 ? "" : "s",
                     leftovers.first.c_str());
  return true;
}
