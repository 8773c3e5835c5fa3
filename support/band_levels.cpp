/*
 * Turns a sound into a frames-by-bands grid of relative levels, and reduces two such grids to one
 * RMS figure. band_levels sums windowed FFT power into bands, then scales by the loudest cell of
 * the whole sound, so overall gain drops out of a comparison. band_distance pairs cells by index,
 * which lines up because each frame adds kBands values.
 */
#include "band_levels.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace {

constexpr double kFrameAt48k = 2048;  // samples a frame at 48 kHz
constexpr double kReferenceRate = 48000;
constexpr int kBands = 28;          // third-octave bands from 50 Hz
constexpr double kLowestEdge = 50;  // Hz

}  // namespace

std::vector<double> band_levels(const std::vector<float>& sound, double rate) {
  // Frames last as long at every rate: 2048 samples at 48 kHz.
  const int frame = 2 * static_cast<int>(std::lround(kFrameAt48k * rate / kReferenceRate / 2));
  const auto size = static_cast<std::size_t>(frame);
  // Halving before rounding keeps the frame even, so the hop is exactly half: 44100 Hz gives 2 x
  // 941 = 1882 samples.
  const std::size_t hop = size / 2;  // 50% overlap
  static std::mutex planning;        // FFTW's planner is not thread-safe
  float* in = fftwf_alloc_real(size);
  fftwf_complex* spectrum = fftwf_alloc_complex(size / 2 + 1);
  fftwf_plan plan = nullptr;
  {
    const std::lock_guard<std::mutex> lock(planning);
    plan = fftwf_plan_dft_r2c_1d(frame, in, spectrum, FFTW_ESTIMATE);
  }
  std::vector<int> band_of(size / 2 + 1, -1);
  for (std::size_t bin = 0; bin < band_of.size(); ++bin) {
    const double hz = static_cast<double>(bin) * rate / frame;
    const double band = std::floor(3 * std::log2(hz / kLowestEdge));
    // Bin 0 has band minus infinity and is kept out by the 50 Hz test; 100 Hz falls in band 3.
    if (hz >= kLowestEdge && band < kBands) band_of[bin] = static_cast<int>(band);
  }
  std::vector<double> energy;
  // Samples after the last full frame are left out; a sound shorter than one frame gives an empty
  // result.
  for (std::size_t start = 0; start + size <= sound.size(); start += hop) {
    for (std::size_t n = 0; n < size; ++n) {
      const double window = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(n) / frame);
      in[n] = static_cast<float>(sound[start + n] * window);
    }
    fftwf_execute(plan);
    std::array<double, kBands> bands{};
    for (std::size_t bin = 0; bin < band_of.size(); ++bin) {
      if (band_of[bin] < 0) continue;
      const double re = spectrum[bin][0];
      const double im = spectrum[bin][1];
      bands[static_cast<std::size_t>(band_of[bin])] += re * re + im * im;
    }
    energy.insert(energy.end(), bands.begin(), bands.end());
  }
  {
    const std::lock_guard<std::mutex> lock(planning);
    fftwf_destroy_plan(plan);
  }
  fftwf_free(in);
  fftwf_free(spectrum);
  if (energy.empty()) return {};
  const double loudest = *std::max_element(energy.begin(), energy.end());
  if (!(loudest > 0)) return {};
  for (double& cell : energy) {
    // 1e-300 keeps log10 away from zero; a millionth of the loudest power would be -60 dB and
    // becomes -50.
    cell = std::max(kBandFloor, 10 * std::log10(std::max(cell, 1e-300) / loudest));
  }
  return energy;
}

double band_distance(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.empty() && b.empty()) return 0;
  if (a.empty() || b.empty()) return -kBandFloor;
  double sum = 0;
  int count = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // Cells at the floor in both would dilute the mean: a 6 dB gap beside one such cell stays 6,
    // not 4.2.
    if (a[i] <= kBandFloor && b[i] <= kBandFloor) continue;
    sum += (a[i] - b[i]) * (a[i] - b[i]);
    ++count;
  }
  return count == 0 ? 0 : std::sqrt(sum / count);
}
