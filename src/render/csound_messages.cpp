#include "render/csound_messages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <utility>

namespace {

// Words that Csound's complaints hold, in lower case: "error" and
// "warning" name most; a table's bad GEN number is "illegal", a note that
// cannot play is "deleted", a document that does not parse has "failed", an
// output file that cannot be opened "cannot", a write to a full disk
// "full". Its messages carry no reliable mark of their kind (much of what
// it says in passing is marked as an error), but their formats do: the
// words are looked for in a format's own text, never in the names and
// numbers that it carries into the message (a file's name may hold any).
constexpr std::string_view kComplaintWords[] = {"error",  "warning", "illegal", "deleted",
                                                "failed", "cannot",  "full"};

// What Csound begins many of its errors with, without a word of the above
// (" *** MIDI file format 2 is not supported").
constexpr std::string_view kErrorMark = " *** ";

// Warnings of Csound's of which the converter says what it needs to itself:
// a type-0 MIDI file of several tracks plays them together.
constexpr std::string_view kForeseen[] = {"format 0 MIDI file with multiple tracks"};

// What Csound says when a write of the sound falls short, and the reason a
// system error of a full disk gives.
constexpr std::string_view kShortWrite = "disk may be full";

// The summary at the end of a performance: "0 errors in performance" is
// the one line with "error" in it that says all went well.
constexpr std::string_view kErrorCount = " errors in performance";

bool contains_word(const std::string& line, std::string_view word) {
  std::string lower = line;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

bool has_complaint_word(const std::string& text) {
  return std::any_of(std::begin(kComplaintWords), std::end(kComplaintWords),
                     [&text](std::string_view word) { return contains_word(text, word); });
}

// The text of `format` without its conversions ("sfinit: cannot open %s"
// gives "sfinit: cannot open "), "%%" as "%".
std::string own_text(const char* format) {
  std::string text;
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') {
      text += *c;
      continue;
    }
    if (c[1] == '%') {
      text += *++c;
      continue;
    }
    // Flags, width, precision and length, then the conversion's letter.
    while (c[1] != '\0' && std::strchr("-+ #0123456789.*hlLqjzt", c[1]) != nullptr) ++c;
    if (c[1] != '\0') ++c;
  }
  return text;
}

bool has_letters(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// "N errors in performance" with N > 0 complains; with N = 0 it does not.
// Any other line complains when a part of it was judged to.
bool is_complaint(const std::string& line, bool judged) {
  const std::size_t count_at = line.find(kErrorCount);
  if (count_at != std::string::npos) {
    const std::size_t digits = line.find_first_not_of(" \t");
    return std::strtoul(line.c_str() + digits, nullptr, 10) != 0;
  }
  return judged;
}

// True when a message, judged by the words `judged`, complains: by a word
// of a complaint or by Csound's mark of an error, unless it is foreseen.
bool complains(const std::string& judged) {
  const bool foreseen = std::any_of(
      std::begin(kForeseen), std::end(kForeseen),
      [&judged](std::string_view warning) { return judged.find(warning) != std::string::npos; });
  return !foreseen &&
         (has_complaint_word(judged) || judged.compare(0, kErrorMark.size(), kErrorMark) == 0);
}

// True when a message, judged by the words `judged`, says that the disk is
// full, or `message` gives the system's reason for a full disk.
bool says_disk_is_full(const std::string& judged, std::string_view message) {
  return judged.find(kShortWrite) != std::string::npos ||
         message.find(std::strerror(ENOSPC)) != std::string_view::npos;
}

}  // namespace

void CsoundMessages::append(const char* format, std::va_list args) {
  try {
    gather(format, args);
  } catch (const std::bad_alloc&) {
    out_of_memory_ = true;
  }
}

void CsoundMessages::gather(const char* format, std::va_list args) {
  char text[1024];  // Csound's own messages are shorter; a longer one is cut
  std::va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(text, sizeof text, format, copy);
  va_end(copy);
  if (length < 0) return;  // nothing could be formatted, so there is nothing to keep
  const std::string_view message(text, std::min(static_cast<std::size_t>(length), sizeof text - 1));
  // Line breaks before and after the message's text end lines; those
  // inside it only wrap it ("(disk may be full...\n closing the file ...)"):
  // the message stays one line, which it ends.
  const std::size_t first = message.find_first_not_of('\n');
  if (first == std::string_view::npos) {
    for (std::size_t i = 0; i < message.size(); ++i) end_line();
    return;
  }
  const std::size_t last = message.find_last_not_of('\n');
  for (std::size_t i = 0; i < first; ++i) end_line();
  // The words judged: the format's own; or, for a format that is nothing
  // but conversions ("%s": a message Csound put together before), the
  // message's.
  std::string judged = own_text(format);
  if (!has_letters(judged)) judged = message;
  if (says_disk_is_full(judged, message)) disk_full_ = true;
  line_complains_ = line_complains_ || complains(judged);
  bool wrapped = false;
  bool after_wrap = false;
  for (std::size_t i = first; i <= last; ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    const bool blank = c == ' ' || std::iscntrl(c) != 0;
    if (c == '\n' || (after_wrap && blank)) {
      // One blank for the wrap and the indent after it.
      wrapped = true;
      after_wrap = true;
      if (!line_.empty() && line_.back() != ' ') line_ += ' ';
      continue;
    }
    after_wrap = false;
    line_ += blank ? ' ' : static_cast<char>(c);
  }
  if (wrapped && last + 1 == message.size()) end_line();
  for (std::size_t i = last + 1; i < message.size(); ++i) end_line();
}

void CsoundMessages::finish() {
  try {
    if (!line_.empty()) end_line();
  } catch (const std::bad_alloc&) {
    out_of_memory_ = true;
  }
}

void CsoundMessages::complain(std::string line) {
  if (complaints_.size() >= kMaxComplaints) {
    ++left_out_;
    return;
  }
  try {
    complaints_.push_back(std::move(line));
  } catch (const std::bad_alloc&) {
    out_of_memory_ = true;
  }
}

void CsoundMessages::end_line() {
  std::string line = std::move(line_);
  line_.clear();
  const bool judged = line_complains_;
  line_complains_ = false;
  const std::size_t last = line.find_last_not_of(' ');
  if (last == std::string::npos) return;  // blank lines say nothing
  line.erase(last + 1);
  // Csound says where an error is on indented lines after it.
  const bool where = continues_complaint_ && line[0] == ' ';
  continues_complaint_ = where || is_complaint(line, judged);
  if (!continues_complaint_) return;
  if (line.compare(0, kErrorMark.size(), kErrorMark) == 0) line.erase(0, kErrorMark.size());
  complain(std::move(line));
}
