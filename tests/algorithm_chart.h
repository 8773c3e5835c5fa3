// The algorithm chart of the instrument, written out from the chart itself
// rather than taken from the orchestras' table of algorithms, so that the
// orchestra tests check the one against the other.
#pragma once

#include <vector>

// One algorithm: links "from>to", the carriers, and the operators the
// feedback runs through (the first one is the one it goes into).
struct ChartRow {
  const char* links;
  const char* carriers;
  const char* feedback;
};

// Algorithms 1 to 32, in order.
inline constexpr ChartRow kChart[32] = {
    {"2>1 6>5 5>4 4>3", "1 3", "6"},     {"2>1 6>5 5>4 4>3", "1 3", "2"},
    {"3>2 2>1 6>5 5>4", "1 4", "6"},     {"3>2 2>1 6>5 5>4", "1 4", "6 5 4"},
    {"2>1 4>3 6>5", "1 3 5", "6"},       {"2>1 4>3 6>5", "1 3 5", "6 5"},
    {"2>1 4>3 6>5 5>3", "1 3", "6"},     {"2>1 4>3 6>5 5>3", "1 3", "4"},
    {"2>1 4>3 6>5 5>3", "1 3", "2"},     {"3>2 2>1 5>4 6>4", "1 4", "3"},
    {"3>2 2>1 5>4 6>4", "1 4", "6"},     {"2>1 4>3 5>3 6>3", "1 3", "2"},
    {"2>1 4>3 5>3 6>3", "1 3", "6"},     {"2>1 4>3 5>4 6>4", "1 3", "6"},
    {"2>1 4>3 5>4 6>4", "1 3", "2"},     {"2>1 3>1 4>3 5>1 6>5", "1", "6"},
    {"2>1 3>1 4>3 5>1 6>5", "1", "2"},   {"2>1 3>1 4>1 5>4 6>5", "1", "3"},
    {"3>2 2>1 6>4 6>5", "1 4 5", "6"},   {"3>1 3>2 5>4 6>4", "1 2 4", "3"},
    {"3>1 3>2 6>4 6>5", "1 2 4 5", "3"}, {"2>1 6>3 6>4 6>5", "1 3 4 5", "6"},
    {"3>2 6>4 6>5", "1 2 4 5", "6"},     {"6>3 6>4 6>5", "1 2 3 4 5", "6"},
    {"6>4 6>5", "1 2 3 4 5", "6"},       {"3>2 5>4 6>4", "1 2 4", "6"},
    {"3>2 5>4 6>4", "1 2 4", "3"},       {"2>1 5>4 4>3", "1 3 6", "5"},
    {"4>3 6>5", "1 2 3 5", "6"},         {"5>4 4>3", "1 2 3 6", "5"},
    {"6>5", "1 2 3 4 5", "6"},           {"", "1 2 3 4 5 6", "6"},
};

// True when operator `op` (1..6) of `algorithm` (1..32) is a carrier.
bool chart_carrier(int algorithm, int op);

// True when operator `from` modulates operator `to` in `algorithm`.
bool chart_link(int algorithm, int from, int to);

// The operators the feedback of `algorithm` runs through, the one it goes
// into first.
std::vector<int> chart_feedback_path(int algorithm);

// The operator the feedback of `algorithm` goes into.
int chart_feedback_target(int algorithm);
