#include "orchestra/append.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

void appendf(std::string& out, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof line) {
    throw std::logic_error("orchestra line too long");
  }
  out += line;
}
