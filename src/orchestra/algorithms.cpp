/*
 * Holds the wiring of the 32 algorithms as a constant table and answers questions about one row of
 * it. A caller first gets a row by number from algorithm(), then passes it to the other functions,
 * which scan one of its lists and keep no state. Entries a row leaves out are zero, and as
 * operators count from 1, a zero ends the list. A full list has no such zero, so each scan is
 * bounded by the array's size as well.
 */
#include "orchestra/algorithms.h"

#include <stdexcept>
#include <string>

namespace {

// Transcribed from the instrument's algorithm chart: links "from > to",
// carriers, and the feedback operator or loop.
constexpr Algorithm kAlgorithms[kAlgorithmCount] = {
    {{{2, 1}, {6, 5}, {5, 4}, {4, 3}}, {1, 3}, {6}},        // 1
    {{{2, 1}, {6, 5}, {5, 4}, {4, 3}}, {1, 3}, {2}},        // 2
    {{{3, 2}, {2, 1}, {6, 5}, {5, 4}}, {1, 4}, {6}},        // 3
    {{{3, 2}, {2, 1}, {6, 5}, {5, 4}}, {1, 4}, {6, 5, 4}},  // 4: 4 back into 6
    {{{2, 1}, {4, 3}, {6, 5}}, {1, 3, 5}, {6}},             // 5
    {{{2, 1}, {4, 3}, {6, 5}}, {1, 3, 5}, {6, 5}},          // 6: 5 back into 6
    {{{2, 1}, {4, 3}, {6, 5}, {5, 3}}, {1, 3}, {6}},        // 7
    {{{2, 1}, {4, 3}, {6, 5}, {5, 3}}, {1, 3}, {4}},        // 8
    {{{2, 1}, {4, 3}, {6, 5}, {5, 3}}, {1, 3}, {2}},        // 9
    {{{3, 2}, {2, 1}, {5, 4}, {6, 4}}, {1, 4}, {3}},        // 10
    {{{3, 2}, {2, 1}, {5, 4}, {6, 4}}, {1, 4}, {6}},        // 11
    {{{2, 1}, {4, 3}, {5, 3}, {6, 3}}, {1, 3}, {2}},        // 12
    {{{2, 1}, {4, 3}, {5, 3}, {6, 3}}, {1, 3}, {6}},        // 13
    {{{2, 1}, {4, 3}, {5, 4}, {6, 4}}, {1, 3}, {6}},        // 14
    {{{2, 1}, {4, 3}, {5, 4}, {6, 4}}, {1, 3}, {2}},        // 15
    {{{2, 1}, {3, 1}, {4, 3}, {5, 1}, {6, 5}}, {1}, {6}},   // 16
    {{{2, 1}, {3, 1}, {4, 3}, {5, 1}, {6, 5}}, {1}, {2}},   // 17
    {{{2, 1}, {3, 1}, {4, 1}, {5, 4}, {6, 5}}, {1}, {3}},   // 18
    {{{3, 2}, {2, 1}, {6, 4}, {6, 5}}, {1, 4, 5}, {6}},     // 19
    {{{3, 1}, {3, 2}, {5, 4}, {6, 4}}, {1, 2, 4}, {3}},     // 20
    {{{3, 1}, {3, 2}, {6, 4}, {6, 5}}, {1, 2, 4, 5}, {3}},  // 21
    {{{2, 1}, {6, 3}, {6, 4}, {6, 5}}, {1, 3, 4, 5}, {6}},  // 22
    {{{3, 2}, {6, 4}, {6, 5}}, {1, 2, 4, 5}, {6}},          // 23
    {{{6, 3}, {6, 4}, {6, 5}}, {1, 2, 3, 4, 5}, {6}},       // 24
    {{{6, 4}, {6, 5}}, {1, 2, 3, 4, 5}, {6}},               // 25
    {{{3, 2}, {5, 4}, {6, 4}}, {1, 2, 4}, {6}},             // 26
    {{{3, 2}, {5, 4}, {6, 4}}, {1, 2, 4}, {3}},             // 27
    {{{2, 1}, {5, 4}, {4, 3}}, {1, 3, 6}, {5}},             // 28
    {{{4, 3}, {6, 5}}, {1, 2, 3, 5}, {6}},                  // 29
    {{{5, 4}, {4, 3}}, {1, 2, 3, 6}, {5}},                  // 30
    {{{6, 5}}, {1, 2, 3, 4, 5}, {6}},                       // 31
    {{}, {1, 2, 3, 4, 5, 6}, {6}},                          // 32
};

}  // namespace

// The check comes before the subtraction that turns 1..32 into an index of 0..31, so 0 or 33
// throws instead of reading outside the table.
const Algorithm& algorithm(int number) {
  if (number < 1 || number > kAlgorithmCount) {
    throw std::out_of_range("no algorithm " + std::to_string(number) + "; they are 1 to 32");
  }
  // The reference points into the constant table, so callers may keep it for as long as the
  // program runs.
  return kAlgorithms[number - 1];
}

// Only links count here, not the way back of the feedback: in algorithm 4, 6 to 5 and 5 to 4 are
// links, but 4 to 6 is not and gives false.
bool modulates(const Algorithm& a, int from, int to) {
  for (const Link& link : a.links) {
    if (link.from == 0) break;
    if (link.from == from && link.to == to) return true;
  }
  return false;
}

// Algorithm 32 fills all six places, so there the loop ends at the array's end and not at a zero.
bool is_carrier(const Algorithm& a, int op) {
  for (const int carrier : a.carriers) {
    if (carrier == 0) break;
    if (carrier == op) return true;
  }
  return false;
}

// True for every member of a loop, not just the one fed back into: 6, 5 and 4 in algorithm 4.
bool in_feedback_path(const Algorithm& a, int op) {
  for (const int member : a.feedback) {
    if (member == 0) break;
    if (member == op) return true;
  }
  return false;
}

std::size_t feedback_path_length(const Algorithm& a) {
  // The bound is tested before the entry is read, because algorithm 4 uses all three places and
  // has no zero after them. It gives 3, algorithm 6 gives 2 and algorithm 1 gives 1.
  std::size_t n = 0;
  while (n < kMaxFeedbackPath && a.feedback[n] != 0) ++n;
  return n;
}
