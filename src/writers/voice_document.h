// The Csound document of a voice, the one --csd writes and --wav and the
// pages render: the voice's score inside the orchestra of its algorithm,
// rendering into the voice's WAV file, patch01ALG05.wav.
#pragma once

#include <cstddef>
#include <string>

#include "bank/sysex.h"
#include "bank/voice.h"
#include "score/score_stream.h"
#include "writers/destination.h"

// Writes the documents of the voices of one file, whose outputs go to `to`.
class VoiceDocuments {
 public:
  // The stream's buffer is left as it is, as ScoreStream leaves it.
  // cppcheck-suppress uninitMemberVar
  VoiceDocuments(const FileScan& scan, const Destination& to) : scan_(scan), to_(to) {}

  // Writes into `document`, in place of what it held, the document of voice
  // `number` (0..) of the file, `voice`, the current voice of the score
  // writers. False when its score was cut short: prints "Couldn't write"
  // with `file`, the file the document is for (see write_voice_score).
  bool write(std::string& document, std::size_t number, const Voice& voice, const char* file);

 private:
  const FileScan& scan_;
  const Destination& to_;
  ScoreStream score_;  // the voice's score, formatted before the document
};
