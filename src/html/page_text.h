// Text as the pages and the manifest carry it: escaped for HTML, for a
// link's address and for a CSV field.
#pragma once

#include <string>
#include <string_view>

// Appends `text` to `out` with &, <, >, " and ' written as references, so
// that it reads as itself in an element or a quoted attribute.
void append_html(std::string& out, std::string_view text);

// Appends `path`, a relative path of '/'-separated names, to `out` as the
// address of a link: every byte but letters, digits, '-', '.', '_', '~' and
// '/' percent-encoded, so that a bank named "a #1?.syx" links to its page.
void append_url_path(std::string& out, std::string_view path);

// Appends `text` to `out` as one CSV field: quoted, with its quotes doubled,
// when it holds a comma, a quote or a line break.
void append_csv(std::string& out, std::string_view text);

// A voice's name as the pages show it: its ten bytes with every byte that is
// not printable ASCII as '?', as --list prints it.
std::string shown_name(std::string_view name);

// A bank's path (or any name from the file system) as the pages and the
// manifest show it: valid UTF-8 of printable characters, every byte that
// does not begin a valid sequence (a lone 0xE9 of Latin-1, 0xFF, an
// overlong or surrogate form) and every control character (C0, DEL, C1)
// as '?', so that a page declared UTF-8 is.
std::string shown_path(std::string_view path);

// Appends `bytes` to `out` in base64, as a data: address carries them.
void append_base64(std::string& out, std::string_view bytes);
