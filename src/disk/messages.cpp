#include "disk/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool on_standard_error = false;

}  // namespace

void report_failures_on_standard_error() {
  on_standard_error = true;
}

void report_failure(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  // Standard output is checked once, when the run ends; what cannot be
  // written to standard error cannot be reported at all.
  if (on_standard_error) {
    (void)std::fputs("dx7sco: ", stderr);
    (void)std::vfprintf(stderr, format, values);
  } else {
    (void)std::vfprintf(stdout, format, values);
  }
  va_end(values);
}

void report_reason(std::string_view folder, std::string_view name, int error,
                   std::string_view more) {
  std::string line = "dx7sco: ";
  line.append(folder).append(name).append(": ").append(std::strerror(error)).append(more);
  line += '\n';
  // What cannot be written to standard error cannot be reported at all.
  (void)std::fputs(line.c_str(), stderr);
}
