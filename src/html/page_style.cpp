/*
 * Writes the fixed frame around a page's own content: the head with its inline style sheet first,
 * the closing tags last. The caller appends the body between the two calls, to the same string.
 */
#include "html/page_style.h"

#include "html/page_text.h"

namespace {

// Goes into the style element unescaped, so it must not contain that element's closing tag. The
// picture and the drawing of a spectrogram are both positioned absolutely and give their div no
// height; its size has to come from the markup.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1em 2em;color:#111;background:#fff}"
    "table{border-collapse:collapse}"
    "th,td{padding:2px 8px;text-align:left;border-bottom:1px solid #ddd}"
    "th button{font:inherit;font-weight:bold;border:0;background:none;cursor:pointer;padding:0}"
    "td.n{text-align:right}"
    "th .mark{display:inline-block;min-width:1em;padding-left:.2em}"
    ".same{color:#a40}"
    ".heard{color:#06a}"
    "section.voice{border-top:1px solid #ccc;padding:.5em 0}"
    "section.voice h2{font-size:1.1em;margin:.2em 0}"
    ".figures{display:flex;flex-wrap:wrap;gap:12px;align-items:flex-end}"
    "figure{margin:0}"
    "figcaption{font-size:.8em;color:#555}"
    "pre.play{background:#f4f4f4;padding:.3em .6em;display:inline-block;user-select:all}"
    "svg{color:#111}"
    "div.spectrogram{position:relative}"
    "div.spectrogram img{position:absolute;top:0}"
    "div.spectrogram svg{position:absolute;left:0;top:0;font-size:9px;fill:currentColor}";

}  // namespace

void write_page_start(std::string& out, const std::string& title) {
  out += "<!DOCTYPE html>\n<html lang='en'>\n<head>\n<meta charset='utf-8'>\n<title>";
  append_html(out, title);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
}

void write_page_end(std::string& out) {
  out += "</body>\n</html>\n";
}
