/*
 * Turns raw bytes into text fit for a page, a link, a CSV field or a data address. The append
 * functions add to the caller's string and leave what it holds alone, while the two that make
 * names showable return a new string. Those two replace unprintable bytes but escape nothing, so
 * their result still needs the escaping of the place it goes to.
 */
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
    // Unsigned, since a plain char may be negative and the shift below would then index outside
    // the digits. A '#' is 0x23 and becomes %23; '%' is not plain either, so an already encoded
    // path would be encoded twice.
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
    // The extra quote goes before the original: a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string shown_name(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    // Works byte by byte, so the length is kept: a two-byte UTF-8 letter shows as two question
    // marks.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte >= 0x7F) c = '?';
  }
  return shown;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text` (RFC 3629:
// no overlong forms, no surrogates, nothing past U+10FFFF) and its code
// point; 0 when there is none.
std::size_t utf8_sequence(std::string_view text, char32_t& code) {
  constexpr unsigned kContinuationMask = 0xC0u;
  constexpr unsigned kContinuation = 0x80u;
  constexpr unsigned kPayloadBits = 6;
  // Reads the first byte unchecked: the caller must not pass empty text.
  const auto lead = static_cast<unsigned char>(text[0]);
  // Per lead byte: the sequence's length, its bits in the lead, and the
  // least code point it may carry.
  std::size_t length = 0;
  char32_t least = 0;
  if (lead < 0x80u) {
    code = lead;
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms; 0x80 to 0xBF are
  // continuation bytes and fall through to the 0 below.
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2;
    code = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3;
    code = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4;
    code = lead & 0x07u;
    least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & kContinuationMask) != kContinuation) return 0;
    // Each continuation byte adds six bits. For C3 A9 the lead leaves 0x03, which shifts to 0xC0
    // and takes in 0x29, giving U+00E9.
    code = (code << kPayloadBits) | (byte & ~kContinuationMask & 0xFFu);
  }
  constexpr char32_t kSurrogates = 0xD800;
  constexpr char32_t kPastSurrogates = 0xE000;
  constexpr char32_t kLast = 0x10FFFF;
  // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below its least
  // of 0x800, ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000, past the last code
  // point.
  const bool valid =
      code >= least && code <= kLast && (code < kSurrogates || code >= kPastSurrogates);
  return valid ? length : 0;
}

// C0 controls, DEL and C1 controls.
bool is_control(char32_t code) {
  constexpr char32_t kSpace = 0x20;
  constexpr char32_t kDelete = 0x7F;
  constexpr char32_t kLastC1 = 0x9F;
  return code < kSpace || (code >= kDelete && code <= kLastC1);
}

}  // namespace

std::string shown_path(std::string_view path) {
  std::string shown;
  shown.reserve(path.size());
  while (!path.empty()) {
    char32_t code = 0;
    const std::size_t length = utf8_sequence(path, code);
    if (length == 0 || is_control(code)) {
      shown += '?';
      // An invalid lead drops one byte, so that decoding starts afresh at the next: a cut-off E2
      // 82 gives two marks. A control character goes whole, so C2 85 gives one. At least one byte
      // goes each time, which ends the loop.
      path.remove_prefix(length == 0 ? 1 : length);
    } else {
      shown.append(path.substr(0, length));
      path.remove_prefix(length);
    }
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
    // Three bytes make 24 bits, read back as four sextets from the top. The single byte 0x4D gives
    // 0x4D0000, whose sextets 19 and 16 are T and Q; the two places without a byte become '=', so
    // the result is TQ==.
    const unsigned group = byte(i) << 16u | byte(i + 1) << 8u | byte(i + 2);
    out += kAlphabet[group >> (3 * kSextet)];
    out += kAlphabet[(group >> (2 * kSextet)) & kMask];
    out += i + 1 < bytes.size() ? kAlphabet[(group >> kSextet) & kMask] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[group & kMask] : '=';
  }
}
