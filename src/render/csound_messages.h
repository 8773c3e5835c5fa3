// What one Csound instance says while it renders: its messages gathered
// into lines, and the lines among them that complain of something.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

class CsoundMessages {
 public:
  // One message, printf-like, as Csound hands it over: often a fragment of
  // a line, sometimes several lines.
  void append(const char* format, std::va_list args);

  // Ends the text, so that a last line without its line feed counts too.
  void finish();

  // Lines that report an error or a warning (or count errors), by the
  // words of Csound's own formats, not those of the names and numbers
  // they carry, or by the " *** " that begins many of its errors (and is
  // left out of the line); each with the indented lines Csound adds to say
  // where; at most kMaxComplaints, the rest only counted. Control
  // characters are blanks here.
  [[nodiscard]] const std::vector<std::string>& complaints() const { return complaints_; }
  [[nodiscard]] std::size_t complaints_left_out() const { return left_out_; }

  // Adds a complaint of the converter's own about this render.
  void complain(std::string line);

  // True when Csound said that the disk is full: a write of the sound fell
  // short ("disk may be full"), or a file could not be opened for want of
  // room (ENOSPC).
  [[nodiscard]] bool disk_full() const { return disk_full_; }

  // True when a message could not be kept for want of memory: the render
  // is then as good as failed. No call of this class throws; Csound calls
  // append from C, which an exception must not cross.
  [[nodiscard]] bool out_of_memory() const { return out_of_memory_; }

  // Enough to show what went wrong; a bad table can make every note say so.
  static constexpr std::size_t kMaxComplaints = 12;

 private:
  void gather(const char* format, std::va_list args);
  void end_line();

  std::string line_;                  // the line being gathered
  bool line_complains_ = false;       // a part of it was judged a complaint
  bool continues_complaint_ = false;  // the last line ended was part of a complaint
  std::vector<std::string> complaints_;
  std::size_t left_out_ = 0;
  bool out_of_memory_ = false;
  bool disk_full_ = false;
};
