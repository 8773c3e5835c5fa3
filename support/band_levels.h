// The measure by which two renderings of a voice are compared: band levels
// over time, third-octave bands from 50 Hz in 2048-sample Hann frames with
// 50% overlap, in dB below the rendering's loudest cell, floored at -50 dB.
#pragma once

#include <vector>

constexpr double kBandFloor = -50;  // dB below the loudest cell

// Frame-major band levels, 28 a frame, in dB; empty when the sound is
// silent. `rate` is in samples a second: the bands are in Hz, so renderings
// at different rates compare, frame by frame when their frames last as long.
std::vector<double> band_levels(const std::vector<float>& sound, double rate);

// The RMS difference of two renderings' band levels over the cells where
// either is above the floor; a silent rendering against a sounding one
// counts -kBandFloor. The shorter one's frames are compared.
double band_distance(const std::vector<double>& a, const std::vector<double>& b);
