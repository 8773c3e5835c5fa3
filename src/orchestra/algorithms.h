// The 32 DX7 algorithms: which operator modulates which, which operators
// are heard, and which operators the voice's feedback runs through. This
// table is the only thing that differs between the 32 orchestras.
#pragma once

#include <cstddef>

constexpr int kAlgorithmCount = 32;   // algorithms 1..32
constexpr int kOperators = 6;         // operators 1..6
constexpr std::size_t kMaxLinks = 5;  // the most connections any algorithm has
constexpr std::size_t kMaxFeedbackPath = 3;

// Operator `from` (1..6) adds its output to the phase of operator `to`.
struct Link {
  int from;
  int to;
};

// Each list ends at its first zero entry.
struct Algorithm {
  Link links[kMaxLinks];
  int carriers[kOperators];  // the operators summed to the output
  // The operators the feedback runs through, in order: each modulates the
  // next, and the last one's output goes back into the first one's phase. A
  // single operator modulates itself.
  int feedback[kMaxFeedbackPath];
};

// The algorithm numbered `number` (1..32); throws std::out_of_range for
// any other number.
const Algorithm& algorithm(int number);

// True when operator `from` modulates operator `to` through a link.
bool modulates(const Algorithm& a, int from, int to);
bool is_carrier(const Algorithm& a, int op);
bool in_feedback_path(const Algorithm& a, int op);
std::size_t feedback_path_length(const Algorithm& a);  // 1..3
