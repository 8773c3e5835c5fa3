#include "render/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace {

// Where a run of several banks stands.
struct RunProgress {
  const char* bank = nullptr;  // the bank's path, or nullptr in a run of one bank
  std::size_t number = 0;      // of the bank, from 1
  std::size_t banks = 0;       // in the run
  std::size_t done = 0;        // renders ended before this bank's, in the run
  std::size_t total = 0;       // renders of the whole run; 0 when not known
};

RunProgress run_progress;  // the run's, kept by the main thread alone

}  // namespace

void begin_bank_progress(const BankProgress& bank) {
  run_progress.bank = bank.path;
  run_progress.number = bank.number;
  run_progress.banks = bank.banks;
  run_progress.total = bank.total;
}

ProgressLine::ProgressLine(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {
  show(0);
}

ProgressLine::~ProgressLine() {
  // Back to the line's start, then erase to its end. A progress line that
  // cannot be written has nothing to report.
  if (shown_) (void)std::fputs("\r\033[K", stderr);
  run_progress.done += done_;
}

void ProgressLine::show(std::size_t done) const {
  done_ = done;
  if (!shown_) return;
  const RunProgress& run = run_progress;
  if (run.bank == nullptr) {
    (void)std::fprintf(stderr, "\rrendered %zu/%zu", done, total_);
    return;
  }
  // Erased to its end: a bank's name may be shorter than the one before.
  const std::size_t total = run.total != 0 ? run.total : run.done + total_;
  (void)std::fprintf(stderr, "\rbank %zu/%zu (%s): rendered %zu/%zu\033[K", run.number, run.banks,
                     run.bank, run.done + done, total);
}
