#include "render/progress_line.h"

#include <unistd.h>

#include <cstdio>

ProgressLine::ProgressLine(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {
  show(0);
}

ProgressLine::~ProgressLine() {
  // Back to the line's start, then erase to its end. A progress line that
  // cannot be written has nothing to report.
  if (shown_) (void)std::fputs("\r\033[K", stderr);
}

void ProgressLine::show(std::size_t done) const {
  if (shown_) (void)std::fprintf(stderr, "\rrendered %zu/%zu", done, total_);
}
