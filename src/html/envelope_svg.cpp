#include "html/envelope_svg.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "html/math_library.h"
#include "html/page_text.h"

namespace {

// Plot size, in SVG user units.
constexpr double kWidth = 120;
constexpr double kHeight = 48;
constexpr double kPad = 3;
constexpr double kHeld = 18;  // the held key, between segments 3 and 4
constexpr double kTop = 99;   // the highest level

// The envelope's pace at rate `rate`, in levels per second: the
// instrument's decay speed, 0.2819 * 2^(q / 4) dB/s at q = 41 * rate / 64
// (with the fractional steps of q), at 0.75 dB a level.
double levels_per_second(unsigned rate) {
  const unsigned q = 41u * std::min(rate, 99u) / 64u;
  // 2^(q / 4) as an exact power of two: q / 4 is at most 15.
  const double db_per_second =
      0.2819 * ((1.0 + (q % 4u) / 4.0) * static_cast<double>(1u << (q / 4u)));
  return db_per_second / 0.75;
}

// The width of a segment that moves `distance` levels at rate `rate`: the
// logarithm of its time over a millisecond, so that a 1 ms segment is a
// sliver and a 40 s one is about five times one of 0.1 s.
double segment_width(unsigned rate, double distance) {
  constexpr double kUnit = 2.2;  // user units per doubling of the time
  const double seconds = distance / levels_per_second(rate);
  return kUnit * math_library()->log2(1.0 + seconds / 0.001);
}

}  // namespace

void write_envelope_svg(std::string& out, const EnvelopeSteps& steps, EnvelopeKind kind,
                        const char* title) {
  // The start, then the end of each segment, the held key before the last.
  double x[6];
  double level[6];
  level[0] = kind == EnvelopeKind::kOperator ? 0 : steps.levels[3];
  x[0] = 0;
  for (int i = 0; i < 3; ++i) {
    level[i + 1] = std::min<double>(steps.levels[i], kTop);
    x[i + 1] = x[i] + segment_width(steps.rates[i], std::abs(level[i + 1] - level[i]));
  }
  x[4] = x[3] + kHeld;
  level[4] = level[3];
  level[5] = std::min<double>(steps.levels[3], kTop);
  x[5] = x[4] + segment_width(steps.rates[3], std::abs(level[5] - level[4]));
  const double scale = (kWidth - 2 * kPad) / std::max(x[5], 1.0);
  char buffer[96];
  out +=
      "<svg class='envelope' xmlns='http://www.w3.org/2000/svg' role='img' width='120' "
      "height='48' viewBox='0 0 120 48'><title>";
  append_html(out, title);
  out += "</title>";
  if (kind == EnvelopeKind::kPitch) {  // the note's own pitch, level 50
    const double y = kPad + (kHeight - 2 * kPad) * (1 - 50 / kTop);
    (void)std::snprintf(buffer, sizeof buffer,
                        "<line x1='0' y1='%.1f' x2='120' y2='%.1f' stroke='#aaa'/>", y, y);
    out += buffer;
  }
  out += "<polyline fill='none' stroke='currentColor' points='";
  for (int i = 0; i < 6; ++i) {
    const double px = kPad + x[i] * scale;
    const double py = kPad + (kHeight - 2 * kPad) * (1 - level[i] / kTop);
    const int n = std::snprintf(buffer, sizeof buffer, i == 0 ? "%.1f,%.1f" : " %.1f,%.1f", px, py);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
  }
  out += "'/></svg>";
}

EnvelopeNumbers envelope_numbers(const EnvelopeSteps& steps) {
  EnvelopeNumbers numbers{"R", "L"};
  for (int i = 0; i < 4; ++i) {
    numbers.rates += " " + std::to_string(steps.rates[i]);
    numbers.levels += " " + std::to_string(steps.levels[i]);
  }
  return numbers;
}
