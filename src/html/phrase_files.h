// What a voice's page links of its rendered test phrase: the samples of
// the WAV file the render wrote, compressed into an Ogg Vorbis file, and a
// spectrogram of them.
#pragma once

#include <cstdint>
#include <string>

#include "html/sndfile_library.h"
#include "html/spectrogram.h"

// The Ogg Vorbis format of the sound files, mono at the render's rate.
int phrase_format();

// The quality of the Vorbis encoder, as libsndfile's compression level (0,
// the best and largest, to 1): 0.5 is Vorbis quality 5, about 100 kbit/s at
// its loudest for these mono phrases and 20 to 40 kbit/s over a whole
// phrase with its silences; the waveform stays at least 23 dB above the
// coding noise on every voice of the demo bank. About 65 KB a voice of the
// demo bank, 140 KB of a random one, against 3.9 MB of 24-bit WAV.
constexpr double kPhraseCompression = 0.5;

// What the page shows of a rendered phrase besides its sound file.
struct PhraseFacts {
  std::string png;                 // the PNG file of its spectrogram
  double seconds = 0;              // its length
  std::uint64_t samples_hash = 0;  // of its samples (sound_hash.h)
};

// Reads the mono WAV file `wav`, writes its samples into the Ogg Vorbis
// file `ogg` and fills `facts` of them. False on failure, with `why`
// saying what failed. Safe on several threads at once, each with files
// and facts of its own.
bool make_phrase_files(PhraseFacts& facts, const SndfileLibrary& sndfile,
                       const Spectrogram& spectrogram, const std::string& wav,
                       const std::string& ogg, std::string& why);
