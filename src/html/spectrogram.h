// A spectrogram of a voice's phrase: short-time spectra of its samples
// through FFTW, as a PNG image of levels in colour, time to the right and
// pitch upwards on a logarithmic scale.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "html/fftw_library.h"
#include "html/zlib_library.h"

class Spectrogram {
 public:
  static constexpr std::size_t kWidth = 256;  // pixels: columns of time
  static constexpr std::size_t kHeight = 80;  // pixels: rows of frequency
  static constexpr double kLowest = 40;       // Hz at the bottom row
  static constexpr double kHighest = 16000;   // Hz at the top row
  static constexpr double kRange = 90;        // dB below the loudest, shown as black

  // Plans the transform; call on one thread, before any image is made.
  // `fftw` and `zlib` must stay loaded.
  Spectrogram(const FftwLibrary& fftw, const ZlibLibrary& zlib);
  ~Spectrogram();
  Spectrogram(const Spectrogram&) = delete;
  Spectrogram& operator=(const Spectrogram&) = delete;

  // True when the plan could be made.
  [[nodiscard]] bool ready() const { return plan_ != nullptr; }

  // Samples of sound, full scale at 1.
  struct Sound {
    const float* samples;
    std::size_t count;
    int rate;  // Hz
  };

  // Appends the PNG image of `sound` to `out`; false when zlib fails (out
  // of memory). Safe on several threads at once.
  [[nodiscard]] bool write_png_of(std::string& out, Sound sound) const;

 private:
  static constexpr std::size_t kSize = 2048;  // samples a spectrum: 43 ms at 48 kHz

  const FftwLibrary& fftw_;
  const ZlibLibrary& zlib_;
  fftw_plan_s* plan_ = nullptr;
  std::vector<double> window_;  // Hann
  // The arrays the plan was made with: a spectrum (kSize / 2 + 1 complex
  // values) and its samples; each image brings arrays of its own.
  std::vector<double> planned_in_;
  std::vector<double> planned_out_;
};
