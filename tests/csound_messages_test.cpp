// What Csound says during a render, gathered into lines, and the lines kept
// as complaints: a row a way Csound says things.
#include "render/csound_messages.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

// Hands `format` and its arguments to `messages` as Csound's message
// callback does.
void say(CsoundMessages& messages, const char* format, ...) {
  std::va_list args;
  // The list is started afresh for each message, because a va_list that append has read through
  // can't be read again; va_end must follow in this same function.
  va_start(args, format);
  messages.append(format, args);
  va_end(args);
}

// One message: a format with at most one string for its conversion.
struct Said {
  const char* format;
  // Null means the message goes out with no argument, so its format may hold %% but no conversion
  // that would read one.
  const char* text = nullptr;
};

TEST(CsoundMessages, KeepsTheLinesThatComplainByTheWordsOfTheirFormats) {
  const struct {
    // In the order they are handed over; one row may build a single line from several messages, or
    // several lines from one.
    std::vector<Said> said;
    // The whole expected list in order, each entry without its line feed; empty when nothing in
    // the row counts as a complaint.
    std::vector<std::string> complaints;
    const char* what;
  } cases[] = {
      {{{"0 errors in performance\n"}}, {}, "the summary of a clean render"},
      {{{"2 errors in performance\n"}},
       {"2 errors in performance"},
       "a summary that counts errors"},
      {{{"WARNING: %s\n", "table 3 is short"}}, {"WARNING: table 3 is short"}, "a warning"},
      {{{"writing %s\n", "error-warning-failed.wav"}}, {}, "a file name's words are not judged"},
      {{{"%s", "INIT ERROR in instr 1\n"}},
       {"INIT ERROR in instr 1"},
       "a format of conversions alone is judged by its message"},
      {{{"%-12s\n", "deleted"}}, {"deleted"}, "conversions with flags and widths; trailing blanks"},
      {{{"ftable %s: ", "3"}, {"illegal gen number\n"}},
       {"ftable 3: illegal gen number"},
       "fragments make one line, which complains when one of them does"},
      {{{"error: syntax error\n"}, {"  line %s:\n", "12"}, {"  >>> iamp <<<\n"}, {"next\n"}},
       {"error: syntax error", "  line 12:", "  >>> iamp <<<"},
       "the indented lines after a complaint say where; the next line ends them"},
      {{{"note %s\n", "1"}, {"  line 2\n"}},
       {},
       "indented lines after a line that is no complaint"},
      {{{"cannot open\n   file %s\n", "x.wav"}},
       {"cannot open file x.wav"},
       "a line break inside a message wraps it: one blank for the break and the indent"},
      {{{"warning: one"}, {"\nsecond\n"}},
       {"warning: one"},
       "a line feed before a message ends the line before it"},
      {{{"error:\ta\x01"
         "b\n"}},
       {"error: a b"},
       "control characters are blanks"},
      {{{"100%% full\n"}}, {"100% full"}, "%% is a percent sign of the format's own text"},
      {{{"\n\n  \n"}}, {}, "blank lines say nothing"},
  };
  for (const auto& c : cases) {
    // A new collector for each row, so that neither an unfinished line nor an earlier complaint
    // reaches the next row.
    CsoundMessages messages;
    for (const Said& s : c.said) {
      // The two calls differ because a %s without a matching argument is undefined behaviour.
      if (s.text == nullptr) {
        say(messages, s.format);
      } else {
        say(messages, s.format, s.text);
      }
    }
    messages.finish();
    EXPECT_EQ(messages.complaints(), c.complaints) << c.what;
    EXPECT_EQ(messages.complaints_left_out(), 0u) << c.what;
    EXPECT_FALSE(messages.out_of_memory()) << c.what;
  }
}

TEST(CsoundMessages, FinishEndsALastLineWithoutItsLineFeed) {
  CsoundMessages messages;
  say(messages, "Error: %s", "the last words");
  // The format already holds "Error", yet nothing is listed until a line feed or finish() closes
  // the line.
  EXPECT_TRUE(messages.complaints().empty());  // the line is not over yet
  messages.finish();
  EXPECT_EQ(messages.complaints(), std::vector<std::string>{"Error: the last words"});
}

TEST(CsoundMessages, KeepsTheFirstComplaintsAndCountsTheRest) {
  CsoundMessages messages;
  // Five more than the limit, numbered from 0, so the last one kept is number kMaxComplaints - 1.
  constexpr std::size_t kSaid = CsoundMessages::kMaxComplaints + 5;
  for (std::size_t i = 0; i < kSaid; ++i) {
    // The temporary string lives until the end of this statement, long enough for append to read
    // its characters.
    say(messages, "error %s\n", std::to_string(i).c_str());
  }
  // This comes when the list is already full, so it raises the count but not the list.
  messages.complain("the converter's own");  // counted like the others
  messages.finish();
  ASSERT_EQ(messages.complaints().size(), CsoundMessages::kMaxComplaints);
  EXPECT_EQ(messages.complaints().front(), "error 0");
  EXPECT_EQ(messages.complaints().back(),
            "error " + std::to_string(CsoundMessages::kMaxComplaints - 1));
  // Five of the numbered errors and the converter's own make 6 left out, whatever the limit is.
  EXPECT_EQ(messages.complaints_left_out(), kSaid + 1 - CsoundMessages::kMaxComplaints);
}

}  // namespace
