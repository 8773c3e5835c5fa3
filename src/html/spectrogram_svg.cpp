#include "html/spectrogram_svg.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "html/math_library.h"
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
// (libm through math_library(), as the pages' other pictures use it)
double row_of(double hz) {
  const MathLibrary& math = *math_library();
  return kHeight * (1 - math.log10(hz / Spectrogram::kLowest) /
                            math.log10(Spectrogram::kHighest / Spectrogram::kLowest));
}

// `value` with one decimal, as SVG coordinates are written here.
std::string decimal(double value) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "0";
}

// A line from (x1, y1) to (x2, y2) in the text's colour.
void append_line(std::string& out, double x1, double y1, double x2, double y2) {
  out += "<line x1='" + decimal(x1) + "' y1='" + decimal(y1) + "' x2='" + decimal(x2) + "' y2='" +
         decimal(y2) + "' stroke='currentColor'/>";
}

// The marks of frequency: a tick at the image's left edge and its name.
void write_frequency_marks(std::string& out) {
  for (std::size_t i = 0; i < std::size(kFrequencies); ++i) {
    const double y = row_of(kFrequencies[i]);
    append_line(out, kScale - kTick, y, kScale, y);
    out += "<text x='" + decimal(kScale - kTick - 1) + "' y='" + decimal(y) +
           "' text-anchor='end' dominant-baseline='middle'>";
    out += kFrequencyNames[i];
    out += "</text>";
  }
}

// The marks of time: a tick every kSecondsApart below the image, and its
// number of seconds.
void write_time_marks(std::string& out, double seconds) {
  if (!(seconds > 0)) return;
  // (a length is never negative: the cast is the floor, without libm's)
  const auto marks = static_cast<int>(seconds / kSecondsApart);
  for (int mark = 0; mark <= marks; ++mark) {
    const double x = kScale + kWidth * mark * kSecondsApart / seconds;
    append_line(out, x, kHeight, x, kHeight + kTick);
    out += "<text x='" + decimal(x) + "' y='" + decimal(kHeight + kTimeScale - 2) +
           "' text-anchor='middle'>" + std::to_string(mark * static_cast<int>(kSecondsApart)) +
           " s</text>";
  }
}

}  // namespace

void write_spectrogram_figure(std::string& out, const std::string& png, double seconds,
                              const std::string& name) {
  // The box of the image and its margins, the image in it at (kScale, 0).
  const std::string box_width = std::to_string(static_cast<int>(kScale + kWidth));
  const std::string box_height = std::to_string(static_cast<int>(kHeight + kTimeScale));
  out += "<div class='spectrogram' style='width:" + box_width + "px;height:" + box_height +
         "px'><img class='spectrogram' src='data:image/png;base64,";
  append_base64(out, png);
  out += "' style='left:" + std::to_string(static_cast<int>(kScale)) + "px' width='" +
         std::to_string(Spectrogram::kWidth) + "' height='" + std::to_string(Spectrogram::kHeight) +
         "'";
  out += " alt='Spectrogram of ";
  append_html(out, name);
  out += "'>";
  // The marks, drawn over the whole box.
  out += "<svg class='marks' xmlns='http://www.w3.org/2000/svg' aria-hidden='true' width='" +
         box_width + "' height='" + box_height + "' viewBox='0 0 " + box_width + " " + box_height +
         "'>";
  write_frequency_marks(out);
  write_time_marks(out, seconds);
  out += "</svg></div><figcaption>Spectrogram, 40 Hz to 16 kHz over 90 dB</figcaption>";
}
