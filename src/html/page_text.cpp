#include "html/page_text.h"

void append_html(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

void append_url_path(std::string& out, std::string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  constexpr unsigned kNibble = 4;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> kNibble];
      out += kHex[byte & 0xFu];
    }
  }
}

void append_csv(std::string& out, std::string_view text) {
  // RFC 4180: a field holding a comma, a double quote or a line break is
  // quoted, and its quotes doubled.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string shown_name(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte >= 0x7F) c = '?';
  }
  return shown;
}

void append_base64(std::string& out, std::string_view bytes) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr unsigned kSextet = 6;
  constexpr unsigned kMask = 0x3Fu;
  // Byte `i`, 0 past the end.
  auto byte = [&bytes](std::size_t i) -> unsigned {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned group = byte(i) << 16u | byte(i + 1) << 8u | byte(i + 2);
    out += kAlphabet[group >> (3 * kSextet)];
    out += kAlphabet[(group >> (2 * kSextet)) & kMask];
    out += i + 1 < bytes.size() ? kAlphabet[(group >> kSextet) & kMask] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[group & kMask] : '=';
  }
}
