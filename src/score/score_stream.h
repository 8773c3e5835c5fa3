// The text of one score file, built in memory so that it reaches the disk
// with a single write.
#pragma once

#include <string>
#include <string_view>

// Score files are text with CR LF line ends. Every line-feed byte written to
// the stream, whether from a format or from a value such as a voice name,
// is stored as carriage return and line feed; no other byte is changed.
class ScoreStream {
 public:
  ScoreStream() { text_.reserve(kTypicalScoreSize); }

  // Appends `text` as it stands, but for the line ends.
  void put(std::string_view text);

  // Appends text formatted by the printf rules.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // True once a format could not be expanded: the text is then incomplete.
  [[nodiscard]] bool bad() const { return bad_; }

  [[nodiscard]] const std::string& str() const { return text_; }
  void clear() {
    text_.clear();
    bad_ = false;
  }

 private:
  static constexpr std::size_t kTypicalScoreSize = 8192;  // a score is about 4.3 KB
  std::string text_;
  bool bad_ = false;
};
