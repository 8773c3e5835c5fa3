#include "html/algorithm_svg.h"

#include <algorithm>
#include <cstdio>

#include "orchestra/algorithms.h"

namespace {

// Layout, in SVG user units.
constexpr int kBoxWidth = 24;
constexpr int kBoxHeight = 18;
constexpr int kColumn = 36;  // from one operator's box to the next in a row
constexpr int kRow = 34;     // from one row of operators to the next
constexpr int kMargin = 14;  // around the chart, room for the feedback loops
constexpr int kOutput = 16;  // from the carriers' row down to the output bar
constexpr int kLabel = 30;   // right of the loops, for the feedback's level

struct Place {
  int row = 0;   // 0 for the carriers, up by one for each modulator above
  double x = 0;  // centre of the box
};

// Every operator's place, by its number (1..6).
class Chart {
 public:
  Place& operator[](int op) { return places_[op]; }
  const Place& operator[](int op) const { return places_[op]; }

 private:
  Place places_[kOperators + 1];
};

// The centre of the operators `op` modulates.
double centre_of_targets(const Algorithm& a, const Chart& at, int op) {
  double sum = 0;
  int targets = 0;
  for (const Link& link : a.links) {
    if (link.from == 0) break;
    if (link.from == op) sum += at[link.to].x, ++targets;
  }
  return sum / targets;  // a modulator modulates one operator at least
}

// Places the operators of row `row` (1..) centred over the operators they
// modulate, then pushes them apart to a column at least, left to right.
void place_row(const Algorithm& a, Chart& at, int row) {
  int ops[kOperators] = {};
  int count = 0;
  for (int op = 1; op <= kOperators; ++op) {
    if (at[op].row != row) continue;
    at[op].x = centre_of_targets(a, at, op);
    ops[count++] = op;
  }
  std::stable_sort(ops, ops + count, [&at](int p, int q) { return at[p].x < at[q].x; });
  for (int i = 1; i < count; ++i) at[ops[i]].x = std::max(at[ops[i]].x, at[ops[i - 1]].x + kColumn);
}

// Each operator's row: a carrier's is 0, a modulator's one above the
// highest of the operators it modulates. The links form no cycle, so six
// rounds settle every row. Carriers stand side by side in operator order.
Chart place_operators(const Algorithm& a) {
  Chart at{};
  for (int round = 0; round < kOperators; ++round) {
    for (const Link& link : a.links) {
      if (link.from == 0) break;
      at[link.from].row = std::max(at[link.from].row, at[link.to].row + 1);
    }
  }
  int rows = 0;
  int column = 0;
  for (int op = 1; op <= kOperators; ++op) {
    rows = std::max(rows, at[op].row + 1);
    if (at[op].row == 0) at[op].x = kMargin + kBoxWidth / 2.0 + kColumn * column++;
  }
  for (int row = 1; row < rows; ++row) place_row(a, at, row);
  return at;
}

void appendf(std::string& out, const char* format, double a, double b, double c, double d) {
  char buffer[160];
  const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
  if (n > 0) out.append(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
}

}  // namespace

void write_algorithm_svg(std::string& out, int number, unsigned feedback) {
  const Algorithm& a = algorithm(number);
  const Chart at = place_operators(a);
  int rows = 0;
  double right = 0;
  for (int op = 1; op <= kOperators; ++op) {
    rows = std::max(rows, at[op].row + 1);
    right = std::max(right, at[op].x);
  }
  const double width = right + kBoxWidth / 2.0 + kMargin + kLabel;
  const double bar = kMargin + (rows - 1) * kRow + kBoxHeight + kOutput;
  const double height = bar + kMargin / 2.0;
  // The top of operator `op`'s box.
  auto top = [&](int op) { return kMargin + (rows - 1 - at[op].row) * kRow; };
  out += "<svg class='algorithm' xmlns='http://www.w3.org/2000/svg' role='img'";
  appendf(out, " width='%.0f' height='%.0f' viewBox='0 0 %.0f %.0f'>", width, height, width,
          height);
  appendf(out, "<title>Algorithm %.0f, feedback %.0f</title>", number, feedback, 0, 0);
  out += "<g stroke='currentColor' fill='none'>";
  for (const Link& link : a.links) {
    if (link.from == 0) break;
    appendf(out, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f'/>", at[link.from].x,
            top(link.from) + kBoxHeight, at[link.to].x, top(link.to));
  }
  double first_carrier = width;
  double last_carrier = 0;
  for (int op = 1; op <= kOperators; ++op) {
    if (!is_carrier(a, op)) continue;
    first_carrier = std::min(first_carrier, at[op].x);
    last_carrier = std::max(last_carrier, at[op].x);
    appendf(out, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f'/>", at[op].x, top(op) + kBoxHeight,
            at[op].x, bar);
  }
  appendf(out, "<line x1='%.1f' y1='%.1f' x2='%.1f' y2='%.1f' stroke-width='2'/>",
          first_carrier - kBoxWidth / 2.0, bar, last_carrier + kBoxWidth / 2.0, bar);
  // The loop leaves the last operator of the path at its right, below, and
  // enters the first at its right, above.
  const std::size_t length = feedback_path_length(a);
  const int first = a.feedback[0];
  const int last = a.feedback[length - 1];
  const double side = std::max(at[first].x, at[last].x) + kBoxWidth / 2.0 + kMargin / 2.0;
  const double leave = top(last) + kBoxHeight + 4;
  const double enter = top(first) - 4;
  out += feedback == 0 ? "<path stroke-dasharray='3 2'" : "<path";
  appendf(out, " d='M%.1f %.1f V%.1f H", at[last].x, top(last) + kBoxHeight, leave, 0);
  appendf(out, "%.1f V%.1f H%.1f V%.1f'/>", side, enter, at[first].x, top(first));
  out += "</g>";
  for (int op = 1; op <= kOperators; ++op) {
    appendf(out,
            "<rect x='%.1f' y='%.1f' width='%.0f' height='%.0f' fill='Canvas' "
            "stroke='currentColor'/>",
            at[op].x - kBoxWidth / 2.0, top(op), kBoxWidth, kBoxHeight);
    appendf(out,
            "<text x='%.1f' y='%.1f' text-anchor='middle' font-size='12' "
            "fill='currentColor'>%.0f</text>",
            at[op].x, top(op) + kBoxHeight - 5, op, 0);
  }
  appendf(out, "<text x='%.1f' y='%.1f' font-size='10' fill='currentColor'>fb %.0f</text>",
          side + 2, enter - 2, feedback, 0);
  out += "</svg>";
}
