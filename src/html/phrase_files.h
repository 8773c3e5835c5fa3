// What a voice's page links of its rendered test phrase: the samples of
// the WAV file the render wrote, compressed losslessly into a FLAC file,
// and a spectrogram of them.
#pragma once

#include <string>

#include "html/sndfile_library.h"
#include "html/spectrogram.h"

// Reads the mono WAV file `wav`, writes its samples unchanged into the FLAC
// file `flac` (24-bit) and appends the PNG image of their spectrogram to
// `png`. False on failure, with `why` saying what failed. Safe on several
// threads at once, each with files of its own.
bool make_phrase_files(std::string& png, const SndfileLibrary& sndfile,
                       const Spectrogram& spectrogram, const std::string& wav,
                       const std::string& flac, std::string& why);
