// One line on standard error that shows how many renders have ended,
// "rendered 12/32", rewritten in place; shown only on a terminal.
#pragma once

#include <cstddef>

class ProgressLine {
 public:
  explicit ProgressLine(std::size_t total);
  ~ProgressLine();  // erases the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void show(std::size_t done) const;

 private:
  std::size_t total_;
  bool shown_;  // standard error is a terminal
};
