// The envelopes of a note's six operators, as dx7.udo's Dx7Envelopes steps
// them: log levels in microsteps (256 a doubling), a step of the controls
// at a time.
#pragma once

#include <array>
#include <cstddef>

namespace dx7 {

constexpr std::size_t kOperators = 6;
constexpr std::size_t kSegments = 4;
using Six = std::array<double, kOperators>;

// Segment s of operator n at kSegments n + s.
struct Segments {
  std::array<double, kOperators * kSegments> target{};  // microsteps
  std::array<double, kOperators * kSegments> speed{};   // microsteps a step
  std::array<double, kOperators * kSegments> wait{};    // s, where a segment waits
  std::array<bool, kOperators> first_to_zero{};         // a first segment to level 0 waits
};

class Envelopes {
 public:
  explicit Envelopes(const Segments *segments = nullptr) : segments_(segments) {}
  // Moves the six steps steps on, released once release is true. True when
  // the levels may have moved.
  bool step(int steps, bool release);
  [[nodiscard]] const Six &levels() const { return level_; }

 private:
  void begin_segment(std::size_t op);
  void begin_segments();
  void one_step();

  const Segments *segments_;
  Six level_{};
  Six segment_{};  // 0..3; 4 once level 4 is reached
  Six target_{};
  Six speed_{};   // microsteps a step, 0 while it holds or waits
  Six rise_{};    // 1 while it rises
  Six fall_{};    // -1 while it falls
  Six sign_{};    // 1 rising, -1 falling, else 0
  Six waits_{};   // 1 while it waits
  Six left_{};    // s it still waits
  Six begins_{};  // 1 where a segment begins
  bool first_ = true;
  bool released_ = false;
  bool moving_ = true;  // false while all six hold their levels
};

}  // namespace dx7
