// Reading a rendered WAV file and measuring it: levels, pitch, the
// amplitude of single frequencies and how the energy spreads over the
// spectrum.
#pragma once

#include <string>
#include <vector>

struct Sound {
  double rate = 0;              // samples per second
  std::vector<double> samples;  // one channel, full scale at 1
};

// Reads channel `channel` (0, the first, ...) of `path` with libsndfile;
// throws std::runtime_error when it cannot.
Sound read_sound(const std::string& path, int channel = 0);

// The part of `sound` from `from` to `to` seconds, clamped to its length.
std::vector<double> excerpt(const Sound& sound, double from, double to);

double peak(const std::vector<double>& samples);  // largest magnitude
double rms(const std::vector<double>& samples);

// The root mean square of each whole block of `block` seconds, in order.
std::vector<double> block_rms(const Sound& sound, double block);

// The frequency in Hz of a steady tone, from the times of its rising zero
// crossings (interpolated between samples); 0 when there are fewer than two.
double zero_crossing_frequency(const std::vector<double>& samples, double rate);

// The frequency of each cycle of a tone, in Hz, from one rising zero
// crossing to the next.
std::vector<double> cycle_frequencies(const std::vector<double>& samples, double rate);

// The amplitude of the component at `frequency` Hz, measured through a Hann
// window: a sine of amplitude A at that frequency gives A.
double tone_amplitude(const std::vector<double>& samples, double rate, double frequency);

// The frequency, within 20 cents of `hz`, at which the tone in `samples`
// is strongest, in cents from `hz` (to a tenth of a cent).
double pitch_error(const std::vector<double>& samples, double rate, double hz);

// The share, 0..1, of the energy of `samples` that lies from `low` to
// `high` Hz, from their power spectrum (zero-padded to a power of two);
// 0 for silence.
double band_energy_share(const std::vector<double>& samples, double rate, double low, double high);

// Decibels of the ratio a / b.
double decibels(double a, double b);
