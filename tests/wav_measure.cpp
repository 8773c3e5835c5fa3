/*
 * Turns one channel of a sound file into plain samples and derives levels, pitch and spectral
 * shares from them. read_sound yields a Sound, which excerpt and block_rms cut by time using its
 * rate; the other measures take a bare vector, with the rate passed alongside where they need it.
 * Both crossing measures build on one list of interpolated crossing times, pitch_error searches
 * with tone_amplitude, and band_energy_share goes through the local fft. Nothing is shared between
 * calls.
 */
#include "wav_measure.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

Sound read_sound(const std::string& path, int channel) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
    throw std::runtime_error("cannot open " + path + ": " + sf_strerror(nullptr));
  // libsndfile delivers the channels interleaved, so the buffer holds frames times channels
  // values, while sf_readf_double counts in frames.
  std::vector<double> frames(static_cast<std::size_t>(info.frames) *
                             static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_double(file, frames.data(), info.frames);
  const int closed = sf_close(file);
  // The file is already closed when these checks throw, so neither of them leaves the handle open.
  if (read != info.frames || closed != 0) throw std::runtime_error("cannot read " + path);
  if (channel >= info.channels) throw std::runtime_error(path + " has no such channel");
  Sound sound;
  sound.rate = info.samplerate;
  sound.samples.reserve(static_cast<std::size_t>(info.frames));
  // Steps over whole frames: channel 1 of a stereo file takes the values at 1, 3, 5 and so on.
  for (auto i = static_cast<std::size_t>(channel); i < frames.size();
       i += static_cast<std::size_t>(info.channels)) {
    sound.samples.push_back(frames[i]);
  }
  return sound;
}

std::vector<double> excerpt(const Sound& sound, double from, double to) {
  // Seconds become a sample index, rounded down and held within 0 and the size, so the end
  // iterator is the furthest reachable. At 48000 samples per second 0.5 gives 24000. The caller
  // must keep from at or below to, as the two indices delimit a range.
  const auto index = [&](double seconds) {
    const double i =
        std::clamp(seconds * sound.rate, 0.0, static_cast<double>(sound.samples.size()));
    return static_cast<std::ptrdiff_t>(i);
  };
  return {sound.samples.begin() + index(from), sound.samples.begin() + index(to)};
}

double peak(const std::vector<double>& samples) {
  double top = 0;
  for (const double x : samples) top = std::max(top, std::fabs(x));
  return top;
}

double rms(const std::vector<double>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (const double x : samples) sum += x * x;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::vector<double> block_rms(const Sound& sound, double block) {
  const auto length = static_cast<std::size_t>(block * sound.rate);
  std::vector<double> levels;
  // A block shorter than one sample would leave the loop below without an advance, so it gives no
  // levels.
  if (length == 0) return levels;
  // Samples left over after the last whole block are dropped.
  for (std::size_t at = 0; at + length <= sound.samples.size(); at += length) {
    const auto from = sound.samples.begin() + static_cast<std::ptrdiff_t>(at);
    levels.push_back(rms({from, from + static_cast<std::ptrdiff_t>(length)}));
  }
  return levels;
}

namespace {

// The discrete Fourier transform of `x`, in place; its size a power of two.
void fft(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  // Puts the values in bit-reversed order, which the in-place passes below need. j is i with its
  // bits mirrored, counted up by carrying from the top bit downwards: for n = 8, i = 1, 2, 3 gives
  // j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // Each pass joins neighbouring transforms of half a span into one of a full span, until a single
  // one covers all n values.
  for (std::size_t span = 2; span <= n; span <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(span));
    for (std::size_t start = 0; start < n; start += span) {
      std::complex<double> turn = 1;
      for (std::size_t k = 0; k < span / 2; ++k) {
        const std::complex<double> odd = turn * x[start + k + span / 2];
        // The upper half must be written first, since it needs x[start + k] before the next line
        // changes it.
        x[start + k + span / 2] = x[start + k] - odd;
        x[start + k] += odd;
        turn *= step;
      }
    }
  }
}

// The times, in samples, of the rising zero crossings, interpolated.
std::vector<double> rising_crossings(const std::vector<double>& samples) {
  std::vector<double> times;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      // A straight line between the two samples gives the crossing: -1 followed by 3 crosses a
      // quarter of a sample after the first. The signs tested above keep the divisor from being
      // zero.
      times.push_back(static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
    }
  }
  return times;
}

}  // namespace

double zero_crossing_frequency(const std::vector<double>& samples, double rate) {
  const std::vector<double> times = rising_crossings(samples);
  if (times.size() < 2) return 0;
  // A row of crossings spans one cycle fewer than its count: 5 crossings over 400 samples at a
  // rate of 48000 give 4 * 48000 / 400 = 480 Hz.
  return static_cast<double>(times.size() - 1) * rate / (times.back() - times.front());
}

std::vector<double> cycle_frequencies(const std::vector<double>& samples, double rate) {
  const std::vector<double> times = rising_crossings(samples);
  std::vector<double> frequencies;
  for (std::size_t i = 1; i < times.size(); ++i)
    frequencies.push_back(rate / (times[i] - times[i - 1]));
  return frequencies;
}

double tone_amplitude(const std::vector<double>& samples, double rate, double frequency) {
  const double n = static_cast<double>(samples.size());
  double re = 0;
  double im = 0;
  double weight = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i);
    // The window fades both ends towards zero, so a tone that does not fit a whole number of
    // cycles leaks less into the result.
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * t / n);
    const double phase = 2 * M_PI * frequency * t / rate;
    re += w * samples[i] * std::cos(phase);
    im += w * samples[i] * std::sin(phase);
    weight += w;
  }
  // Combining the cosine and sine sums makes the phase of the tone irrelevant. A sine times its
  // own reference averages half its amplitude, hence the 2, and dividing by the summed weights
  // undoes the window's loss. At least two samples are needed for that sum to be above zero.
  return 2 * std::hypot(re, im) / weight;
}

double band_energy_share(const std::vector<double>& samples, double rate, double low, double high) {
  // fft needs a power of two, so 1000 samples are padded to 1024; no samples become a single zero,
  // which ends as a share of 0.
  std::size_t n = 1;
  while (n < samples.size()) n <<= 1;
  std::vector<std::complex<double>> spectrum(samples.begin(), samples.end());
  spectrum.resize(n);
  fft(spectrum);
  double band = 0;
  double total = 0;
  // Bins 0 to n / 2; those between stand for their mirror images too, the
  // negative frequencies of a real signal.
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const double energy = std::norm(spectrum[k]) * (k == 0 || k == n / 2 ? 1 : 2);
    const double frequency = static_cast<double>(k) * rate / static_cast<double>(n);
    total += energy;
    if (frequency >= low && frequency < high) band += energy;
  }
  return total > 0 ? band / total : 0;
}

double decibels(double a, double b) {
  // The factor 20 is for amplitudes, not energies: a ratio of 10 gives 20 dB.
  return 20 * std::log10(a / b);
}

double pitch_error(const std::vector<double>& samples, double rate, double hz) {
  double best = 0;
  double strongest = -1;
  // Tries the whole range in steps of a tenth of a cent, 1200 cents doubling the frequency; each
  // step runs through all the samples.
  for (double cents = -20; cents <= 20; cents += 0.1) {
    const double a = tone_amplitude(samples, rate, hz * std::pow(2.0, cents / 1200));
    // Starting from -1, the first amplitude measured wins at once, and a tie keeps the lower
    // pitch, so silence gives -20.
    if (a > strongest) {
      strongest = a;
      best = cents;
    }
  }
  return best;
}
