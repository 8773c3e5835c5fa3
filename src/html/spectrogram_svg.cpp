#include "html/spectrogram_svg.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "html/page_text.h"
#include "html/spectrogram.h"

namespace {

constexpr double kWidth = Spectrogram::kWidth;         // px, the image's
constexpr double kHeight = Spectrogram::kHeight;       // px
constexpr double kScale = 46;                          // px left of the image, for the frequencies
constexpr double kTimeScale = 16;                      // px below it, for the times
constexpr double kTick = 4;                            // px, a mark's length
constexpr double kSecondsApart = 5;                    // between the marks of time
constexpr double kFrequencies[] = {100, 1000, 10000};  // Hz, marked
constexpr const char* kFrequencyNames[] = {"100 Hz", "1 kHz", "10 kHz"};

// The row, from the top of the image, of `hz`.
double row_of(double hz) {
  return kHeight * (1 - std::log(hz / Spectrogram::kLowest) /
                            std::log(Spectrogram::kHighest / Spectrogram::kLowest));
}

void append_format(std::string& out, const char* format, double a, double b, double c, double d) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
  if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
}

// The marks of frequency: a tick at the image's left edge and its name.
void write_frequency_marks(std::string& out) {
  for (std::size_t i = 0; i < std::size(kFrequencies); ++i) {
    const double y = row_of(kFrequencies[i]);
    append_format(out, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke='currentColor'/>",
                  kScale - kTick, y, kScale, y);
    append_format(out, "<text x='%.1f' y='%.1f' text-anchor='end' dominant-baseline='middle'>",
                  kScale - kTick - 1, y, 0, 0);
    out += kFrequencyNames[i];
    out += "</text>";
  }
}

// The marks of time: a tick every kSecondsApart below the image, and its
// number of seconds.
void write_time_marks(std::string& out, double seconds) {
  if (!(seconds > 0)) return;
  const auto marks = static_cast<int>(std::floor(seconds / kSecondsApart));
  for (int mark = 0; mark <= marks; ++mark) {
    const double t = mark * kSecondsApart;
    const double x = kScale + kWidth * t / seconds;
    append_format(out, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke='currentColor'/>", x,
                  kHeight, x, kHeight + kTick);
    append_format(out, "<text x='%.1f' y='%.1f' text-anchor='middle'>%.0f s</text>", x,
                  kHeight + kTimeScale - 2, t, 0);
  }
}

}  // namespace

void write_spectrogram_figure(std::string& out, const std::string& png, double seconds,
                              const std::string& name) {
  // The box of the image and its margins, the image in it at (kScale, 0).
  append_format(out,
                "<div class='spectrogram' style='width:%.0fpx;height:%.0fpx'><img "
                "class='spectrogram' src='data:image/png;base64,",
                kScale + kWidth, kHeight + kTimeScale, 0, 0);
  append_base64(out, png);
  append_format(out, "' style='left:%.0fpx' width='%.0f' height='%.0f'", kScale, kWidth, kHeight,
                0);
  out += " alt='Spectrogram of ";
  append_html(out, name);
  out += "'>";
  // The marks, drawn over the whole box.
  append_format(out,
                "<svg class='marks' xmlns='http://www.w3.org/2000/svg' aria-hidden='true' "
                "width='%.0f' height='%.0f' viewBox='0 0 %.0f %.0f'>",
                kScale + kWidth, kHeight + kTimeScale, kScale + kWidth, kHeight + kTimeScale);
  write_frequency_marks(out);
  write_time_marks(out, seconds);
  out += "</svg></div><figcaption>Spectrogram, 40 Hz to 16 kHz over 90 dB</figcaption>";
}
