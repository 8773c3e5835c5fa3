#include "opcodes/envelopes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "opcodes/engine_numbers.h"
#include "opcodes/voice_values.h"
#include "orchestra/udo_constants.h"

namespace dx7 {
namespace {

constexpr double kBlock = static_cast<double>(kEngineBlock) / kEngineRate;  // s: a step
constexpr double kRelease = kSegments - 1;  // the segment to level 4

double sum(const Six &values) {
  return std::accumulate(values.begin(), values.end(), 0.0);
}

}  // namespace

// Operator op's segment that begins: its target, speed and whether it
// waits.
void Envelopes::begin_segment(std::size_t op) {
  const double segment = segment_[op];
  const std::size_t at = kSegments * op + static_cast<std::size_t>(std::min(segment, kRelease));
  const double target = segments_->target[at];
  double left = 0;
  if (target == level_[op] || (segment == 0 && segments_->first_to_zero[op])) {
    left = segments_->wait[at];
  }
  const bool moves = segment < kRelease || (segment == kRelease && released_);
  const bool waits = moves && left > 0;
  const bool rises = moves && !waits && target > level_[op];
  const bool falls = moves && !waits && !rises;
  target_[op] = segment < static_cast<double>(kSegments) ? target : target_[op];
  left_[op] = left;
  waits_[op] = waits ? 1 : 0;
  rise_[op] = rises ? 1 : 0;
  fall_[op] = falls ? -1 : 0;
  sign_[op] = (rises ? 1 : 0) - (falls ? 1 : 0);
  speed_[op] = rises || falls ? segments_->speed[at] : 0;
}

void Envelopes::begin_segments() {
  for (std::size_t op = 0; op < kOperators; ++op) {
    if (begins_[op] == 1) begin_segment(op);
  }
  begins_.fill(0);
  moving_ = sum(speed_) + sum(waits_) > 0;
}

// All six a step on: a rise starts from kJumpTarget at least and slows by
// doublings, a fall goes down by its speed; a segment ends past its target,
// or once its wait is over.
void Envelopes::one_step() {
  bool any_ends = false;
  for (std::size_t op = 0; op < kOperators; ++op) {
    const double jump = limit(kJumpTarget - level_[op], 0, kJumpTarget);
    const double from = level_[op] + jump * rise_[op];
    const double growth = std::floor(17 - from / kMicrostepsAnOctave) * rise_[op] + fall_[op];
    level_[op] = from + speed_[op] * growth;
    const double past = (level_[op] - target_[op]) * sign_[op];
    left_[op] = left_[op] - waits_[op] * kBlock;
    const double ends =
        (past >= 0 ? 1 : 0) * sign_[op] * sign_[op] + (left_[op] <= 0 ? 1 : 0) * waits_[op];
    begins_[op] = ends;
    any_ends = any_ends || ends > 0;
  }
  if (!any_ends) return;
  for (std::size_t op = 0; op < kOperators; ++op) {
    if (begins_[op] != 1) continue;
    level_[op] = waits_[op] == 1 ? level_[op] : target_[op];
    segment_[op] += 1;
  }
}

bool Envelopes::step(int steps, bool release) {
  if (first_) {
    first_ = false;
    begins_.fill(1);
  }
  bool changed = false;
  for (; steps > 0; --steps) {
    if (!moving_ && (!release || released_)) break;
    changed = true;
    if (release && !released_) {
      released_ = true;
      segment_.fill(kRelease);
      begins_.fill(1);
    }
    if (sum(begins_) > 0) begin_segments();
    one_step();
  }
  return changed;
}

}  // namespace dx7
