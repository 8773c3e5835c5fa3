// One voice of a run that writes pages: what the index, its bank's page
// and the manifest show of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "html/envelope_svg.h"

struct VoiceEntry {
  std::size_t bank;            // the bank's place in the collection's list of banks
  std::size_t number;          // 1.., counted across its file
  std::string name;            // as shown: unprintable bytes are '?'
  int algorithm;               // 1..32
  unsigned feedback;           // 0..7
  std::uint64_t hash;          // of its sound bytes (sound_hash.h)
  std::size_t same_as;         // the run's first voice of the same hash, or kUnique
  std::uint64_t samples_hash;  // of its rendered phrase's samples (sound_hash.h)
  std::size_t sounds_as;       // the run's first voice of the same samples, or kUnique
  std::string score_file;      // the score --wav renders it from: "patch01ALG05.sco"
  std::string instrument;      // its instrument in its bank's orchestra (--orc): "brass_01"
  int instrument_number;       // that instrument's number, 0 for none
  std::string sound_file;      // its Ogg Vorbis file, beside its bank's page: "patch01ALG05.ogg"
  EnvelopeSteps envelopes[6];  // operators 1 to 6
  EnvelopeSteps pitch_envelope;
  std::string spectrogram_png;  // the PNG file's bytes, until its bank's page is written
  double seconds;               // the phrase's length, which the spectrogram spans

  static constexpr std::size_t kUnique = static_cast<std::size_t>(-1);
};

// One bank of the collection, as its voices refer to it.
struct BankEntry {
  std::string path;              // as given on the command line, as shown_path shows it
  std::string page;              // its page, relative to the index: "brass/index.html"
  std::string orchestra;         // the orchestra --orc writes of it alone, shown: "brass.orc"
  std::uint64_t bytes_hash = 0;  // of its file's bytes (sound_hash.h), which its pages show
  long long added = 0;           // ns since 1970 when it first came into the collection
  std::string program = {};      // what rendered its sounds: "dx7sco 0.9.0"
};
