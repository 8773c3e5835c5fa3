// One line on standard error that shows how many renders have ended,
// "rendered 12/32", rewritten in place; shown only on a terminal. In a run
// of several banks it gives the bank and the count over the whole run,
// "bank 2/3 (brass.syx): rendered 44/96".
#pragma once

#include <cstddef>

// A bank of a run of several, as its progress lines show it.
struct BankProgress {
  const char* path;    // the bank's
  std::size_t number;  // from 1
  std::size_t banks;   // in the run
  std::size_t total;   // renders of the whole run; 0 when not known
};

// Shows `bank` in the progress lines of its renders, the count going on
// from the renders of the banks before; with no total the count goes to
// this bank's last. Called before each bank of a run of several.
void begin_bank_progress(const BankProgress& bank);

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
