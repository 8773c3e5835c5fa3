// A spectrogram as the pages show it: its image, with marks of time below
// it and of frequency beside it.
#pragma once

#include <string>

// Appends to `out` the spectrogram image `png` (Spectrogram::kWidth by
// kHeight pixels, kLowest to kHighest Hz upwards on a logarithmic scale)
// of a phrase of `seconds`, inline, with a mark every 5 seconds below it
// and at 100 Hz, 1 kHz and 10 kHz beside it, and a caption; `name` (plain
// text) is the voice's, for the image's alternative text.
void write_spectrogram_figure(std::string& out, const std::string& png, double seconds,
                              const std::string& name);
