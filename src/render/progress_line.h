// One line on standard error that shows how many renders have ended,
// "rendered 12/32", rewritten in place; shown only on a terminal. In a run
// of several banks it gives the bank and the count over the whole run,
// "bank 2/3 (brass.syx): rendered 44/96".
#pragma once

#include <cstddef>

// Shows bank `number` (from 1) of `banks`, read from `path`, in the
// progress lines of its renders, the count going on from the renders of
// the banks before; `total` is the run's renders in all, 0 when not known
// (the count then goes to this bank's last). Called before each bank of a
// run of several.
void begin_bank_progress(const char* path, std::size_t number, std::size_t banks,
                         std::size_t total);

class ProgressLine {
 public:
  explicit ProgressLine(std::size_t total);
  ~ProgressLine();  // erases the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void show(std::size_t done) const;

 private:
  std::size_t total_;
  mutable std::size_t done_ = 0;  // shown last
  bool shown_;                    // standard error is a terminal
};
