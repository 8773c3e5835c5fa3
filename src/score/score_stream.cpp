#include "score/score_stream.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void ScoreStream::put(std::string_view text) {
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    text_.append(text.substr(0, end));
    text_.append("\r\n");
    text.remove_prefix(end + 1);
  }
  text_.append(text);
}

void ScoreStream::print(const char* format, ...) {
  char line[256];  // holds any line of a score; longer text takes a second pass
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    bad_ = true;
    return;
  }
  const auto size = static_cast<std::size_t>(length);
  if (size < sizeof line) {
    put({line, size});
    return;
  }
  std::vector<char> longer(size + 1);
  va_start(args, format);
  const int again = std::vsnprintf(longer.data(), longer.size(), format, args);
  va_end(args);
  if (again != length) {
    bad_ = true;
    return;
  }
  put({longer.data(), size});
}
