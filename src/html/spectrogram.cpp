#include "html/spectrogram.h"

#include <algorithm>

#include "html/math_library.h"
#include "html/png_image.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Black through deep blue, purple, red and orange to pale yellow: index 0
// is the quietest level, 255 the loudest.
const Palette& heat_palette() {
  static Palette palette = {};
  static const bool made = [] {
    const MathLibrary& math = *math_library();
    // Colours at five stops, interpolated between.
    constexpr double kStops[5][3] = {
        {0, 0, 0}, {40, 10, 110}, {170, 30, 110}, {245, 120, 30}, {255, 250, 190}};
    for (int i = 0; i < 256; ++i) {
      const double at = i / 255.0 * 4;
      const int stop = std::min(3, static_cast<int>(at));
      const double t = at - stop;
      for (int c = 0; c < 3; ++c) {
        const double value = kStops[stop][c] + (kStops[stop + 1][c] - kStops[stop][c]) * t;
        palette[i][c] = static_cast<unsigned char>(math.lround(value));
      }
    }
    return true;
  }();
  (void)made;
  return palette;
}

}  // namespace

Spectrogram::Spectrogram(const FftwLibrary& fftw, const ZlibLibrary& zlib)
    : fftw_(fftw), zlib_(zlib), window_(kSize), planned_in_(kSize), planned_out_(kSize + 2) {
  const MathLibrary& math = *math_library();
  for (std::size_t i = 0; i < kSize; ++i) {
    window_[i] = 0.5 - 0.5 * math.cos(2 * kPi * static_cast<double>(i) / kSize);
  }
  // The arrays of each image are its own and may be aligned otherwise.
  constexpr unsigned kEstimate = 1u << 6u;   // FFTW_ESTIMATE: no trial runs
  constexpr unsigned kUnaligned = 1u << 1u;  // FFTW_UNALIGNED
  plan_ =
      fftw_.plan_r2c(static_cast<int>(kSize), planned_in_.data(),
                     reinterpret_cast<double(*)[2]>(planned_out_.data()), kEstimate | kUnaligned);
  (void)heat_palette();  // made here, on one thread
}

Spectrogram::~Spectrogram() {
  if (plan_ != nullptr) fftw_.destroy_plan(plan_);
}

bool Spectrogram::write_png_of(std::string& out, Sound sound) const {
  const float* samples = sound.samples;
  const std::size_t count = sound.count;
  const int rate = sound.rate;
  constexpr std::size_t kBins = kSize / 2 + 1;
  const MathLibrary& math = *math_library();
  std::vector<double> in(kSize);
  std::vector<double> spectrum(2 * kBins);
  // Each row's band of bins, from the frequency at its lower edge to that
  // at its upper edge, at least one bin.
  std::vector<std::size_t> band(kHeight + 1);
  for (std::size_t row = 0; row <= kHeight; ++row) {
    const double hz = kLowest * math.pow(kHighest / kLowest, static_cast<double>(row) / kHeight);
    band[row] = std::min(kBins - 1, static_cast<std::size_t>(hz * kSize / rate));
  }
  std::vector<double> level(kWidth * kHeight, 0.0);  // power, rows from the top
  double loudest = 0;
  for (std::size_t x = 0; x < kWidth; ++x) {
    // The spectrum centred on this column's moment.
    const double centre = (static_cast<double>(x) + 0.5) * static_cast<double>(count) / kWidth;
    const auto start = static_cast<long long>(centre) - static_cast<long long>(kSize / 2);
    for (std::size_t i = 0; i < kSize; ++i) {
      const long long at = start + static_cast<long long>(i);
      const bool inside = at >= 0 && static_cast<std::size_t>(at) < count;
      in[i] = inside ? samples[at] * window_[i] : 0.0;
    }
    fftw_.execute_r2c(plan_, in.data(), reinterpret_cast<double(*)[2]>(spectrum.data()));
    for (std::size_t row = 0; row < kHeight; ++row) {
      double power = 0;
      const std::size_t last = std::max(band[row + 1], band[row] + 1);
      for (std::size_t bin = band[row]; bin < last && bin < kBins; ++bin) {
        power = std::max(power, spectrum[2 * bin] * spectrum[2 * bin] +
                                    spectrum[2 * bin + 1] * spectrum[2 * bin + 1]);
      }
      level[(kHeight - 1 - row) * kWidth + x] = power;
      loudest = std::max(loudest, power);
    }
  }
  std::vector<unsigned char> pixels(kWidth * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Decibels below the loudest, 0 for silence throughout.
    const double db = loudest > 0 && level[i] > 0 ? 10 * math.log10(level[i] / loudest) : -kRange;
    const double shade = std::clamp(1 + db / kRange, 0.0, 1.0);
    pixels[i] = static_cast<unsigned char>(math.lround(shade * 255));
  }
  return write_png(out, zlib_, pixels.data(), kWidth, kHeight, heat_palette());
}
