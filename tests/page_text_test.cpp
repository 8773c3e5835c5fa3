// The escapes of the pages and the manifest, against the text each must
// give: a table a function, a row a kind of byte.
#include "html/page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct Row {
  std::string_view in;
  std::string_view out;
};

// Runs `append` over every row, each onto a prefix that must stay.
template <typename Append, std::size_t N>
void expect_rows(Append append, const Row (&rows)[N]) {
  for (const Row& row : rows) {
    std::string out = "<";
    append(out, row.in);
    EXPECT_EQ(out, "<" + std::string(row.out)) << "input: " << row.in;
  }
}

TEST(PageText, HtmlWritesTheFiveSpecialCharactersAsReferences) {
  const Row rows[] = {
      {"BRASS   1", "BRASS   1"},                                  // plain text stays
      {"A&B", "A&amp;B"},                                          // an ampersand
      {"<b>", "&lt;b&gt;"},                                        // angle brackets
      {"\"PIPE\" 1", "&quot;PIPE&quot; 1"},                        // double quotes, in an attribute
      {"IT'S", "IT&#39;S"},                                        // an apostrophe, in an attribute
      {"&amp;", "&amp;amp;"},                                      // a reference is escaped again
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},  // other bytes as they are
      {"", ""},                                                    // nothing
  };
  expect_rows(append_html, rows);
}

TEST(PageText, UrlPathEncodesEveryByteButTheUnreservedAndSlashes) {
  const Row rows[] = {
      {"banks/a-b_c.d~e.syx", "banks/a-b_c.d~e.syx"},    // unreserved bytes and '/' stay
      {"a #1?.syx", "a%20%231%3F.syx"},                  // blank, '#', '?'
      {"100%", "100%25"},                                // a percent sign
      {"x&y=z+w", "x%26y%3Dz%2Bw"},                      // query characters
      {"\"q\"'", "%22q%22%27"},                          // quotes, which end an attribute
      {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},            // UTF-8, byte by byte, upper-case hex
      {std::string_view("\0\x7f\xff", 3), "%00%7F%FF"},  // the extremes
  };
  expect_rows(append_url_path, rows);
}

TEST(PageText, CsvQuotesAFieldOnlyWhenItMustAndDoublesItsQuotes) {
  const Row rows[] = {
      {"BRASS   1", "BRASS   1"},            // plain
      {"IT'S", "IT'S"},                      // an apostrophe needs no quotes
      {"\"PIPE\" 1", "\"\"\"PIPE\"\" 1\""},  // quotes doubled, the field quoted
      {"\"", "\"\"\"\""},                    // a lone quote
      {"A,B", "\"A,B\""},                    // a comma
      {"a\nb", "\"a\nb\""},                  // a line feed
      {"a\rb", "\"a\rb\""},                  // a carriage return
      {"", ""},                              // empty stays empty
  };
  expect_rows(append_csv, rows);
}

TEST(PageText, Base64MatchesTheStandardAlphabetAndPadding) {
  // RFC 4648's test vectors, then bytes that reach every end of the alphabet.
  const Row rows[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string_view("\0\0\0", 3), "AAAA"},  // the first letter
      {"\xff\xff\xff", "////"},                 // the last
      {"\xfb\xef\xbe", "++++"},                 // the one before it
      {"\x89PNG", "iVBORw=="},                  // a PNG file's first bytes
  };
  expect_rows(append_base64, rows);
}

TEST(PageText, ShownNameMarksEveryByteThatIsNotPrintableAscii) {
  const Row rows[] = {
      {"E.PIANO  1", "E.PIANO  1"},                              // printable, blanks kept
      {"~ !", "~ !"},                                            // the ends of printable ASCII
      {std::string_view("A\0B\x1f\x7f\x80\xff", 7), "A?B????"},  // control and high bytes
  };
  for (const Row& row : rows) EXPECT_EQ(shown_name(row.in), std::string(row.out)) << row.in;
}

}  // namespace
