// Whether a sound file that Csound wrote is whole: Csound does not report
// every failure of the library that writes it, such as a header that could
// not be brought up to date when the file was closed.
#pragma once

#include <string>

// True when `path` is a RIFF WAVE file whose RIFF chunk covers the file to
// its last byte, as it does once its header has been written at its close.
bool is_whole_wav_file(const std::string& path);
