/*
 * Looks up the chart by parsing a row's text afresh on each call, keeping its digits in order. The
 * algorithm must be 1 to 32, as it picks row algorithm - 1.
 */
#include "algorithm_chart.h"

#include <algorithm>
#include <cctype>

namespace {

// The digits of `text`, each a number: "2>1 6>5" gives 2, 1, 6, 5.
std::vector<int> numbers(const char* text) {
  std::vector<int> values;
  for (const char* c = text; *c != '\0'; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c)) != 0) values.push_back(*c - '0');
  }
  return values;
}

}  // namespace

bool chart_carrier(int algorithm, int op) {
  const std::vector<int> carriers = numbers(kChart[algorithm - 1].carriers);
  return std::find(carriers.begin(), carriers.end(), op) != carriers.end();
}

bool chart_link(int algorithm, int from, int to) {
  const std::vector<int> ends = numbers(kChart[algorithm - 1].links);  // from, to, from, to ...
  // Comparing i + 1 ends the loop at once for algorithm 32's empty list, where size() - 1 would
  // wrap.
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
    if (ends[i] == from && ends[i + 1] == to) return true;
  }
  return false;
}

std::vector<int> chart_feedback_path(int algorithm) {
  return numbers(kChart[algorithm - 1].feedback);
}

int chart_feedback_target(int algorithm) {
  // Every row names a feedback operator, so element 0 exists.
  return chart_feedback_path(algorithm)[0];
}
