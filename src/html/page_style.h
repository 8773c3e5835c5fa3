// What the index and the bank pages share: the start of the document, with
// its style sheet, and its end. Pages load nothing: all they need is in them.
#pragma once

#include <string>

// Appends the document's start up to and with <body> to `out`, titled
// `title` (plain text, escaped here).
void write_page_start(std::string& out, const std::string& title);

// Appends the end of the document to `out`.
void write_page_end(std::string& out);
