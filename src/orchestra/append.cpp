#include "orchestra/append.h"

#include <cstdarg>
#include <cstdio>

void appendf(std::string& out, const char* format, ...) {
  char line[256];  // most lines fit; a longer one is formatted again in place
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof line) {
    out.append(line, static_cast<std::size_t>(n));
  } else if (n >= 0) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);  // with room for the terminator
    (void)std::vsnprintf(&out[at], static_cast<std::size_t>(n) + 1, format, again);
    out.resize(at + static_cast<std::size_t>(n));
  }
  // n < 0 only for a format error, which the format attribute rules out.
  va_end(again);
}
