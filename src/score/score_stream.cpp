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
  char line[256];  // holds any line of a score; longer text takes the slow path
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    bad_ = true;
  } else if (static_cast<std::size_t>(length) < sizeof line) {
    put({line, static_cast<std::size_t>(length)});
  } else {
    std::vector<char> longer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(longer.data(), longer.size(), format, again);
    put({longer.data(), static_cast<std::size_t>(length)});
  }
  va_end(again);
}
