// The text of one score file, built in memory so that it reaches the disk
// with a single write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "score/number_text.h"

// A single-precision value with six digits after the point, as printf's
// "%f" writes it.
struct SixDecimals {
  float value;  // finite, magnitude below kSixDecimalsLimit
};

// A voice name: its bytes up to the terminating zero, except that each
// carriage return, line feed or 0xFF byte is written as a blank, so that no
// name can end a line of the score, start a new one or end Csound's input.
struct VoiceNameText {
  std::string_view bytes;
};

// How a score's text is assembled: each writer calls put() once for each
// line (or run of fixed lines), with the line's parts in the order they
// appear. Text parts are copied as they stand, their CR LF line ends
// included; integers are written in plain decimal; the wrappers above give
// the other forms. Nothing is translated afterwards, so the arguments of a
// put() call read as the line they write. put() makes room once for the
// longest text its parts can give, then writes them one after the other.
class ScoreStream {
 public:
  // Bytes one score may take; the score of a voice takes about 4.7 KB.
  static constexpr std::size_t kCapacity = 16384;

  // Appends the parts in order.
  template <typename... Parts>
  void put(const Parts&... parts) {
    char* out = room((most(parts) + ... + 0));
    if (out == nullptr) return;
    ((out = write(out, parts)), ...);
    size_ = static_cast<std::size_t>(out - text_);
  }

  // True once a put() did not fit in kCapacity: the text is then incomplete,
  // and nothing more is appended until clear().
  [[nodiscard]] bool bad() const { return bad_; }

  // The text so far, as it stands in the stream: valid until the next put()
  // or clear().
  [[nodiscard]] std::string_view str() const { return {text_, size_}; }

  void clear() {
    size_ = 0;
    bad_ = false;
  }

 private:
  // Where `size` more bytes go, or null (and the stream bad) if they do not fit.
  char* room(std::size_t size) {
    if (bad_ || size > kCapacity - size_) {
      bad_ = true;
      return nullptr;
    }
    return text_ + size_;
  }

  // The most bytes each kind of part writes, and the writing itself, which
  // returns the end of what it wrote.
  static std::size_t most(std::string_view text) { return text.size(); }
  static char* write(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  static std::size_t most(ZeroPadded number) {
    return number.width > static_cast<int>(kMaxDecimalSize) ? static_cast<std::size_t>(number.width)
                                                            : kMaxDecimalSize;
  }
  static char* write(char* out, ZeroPadded number) { return write_decimal(out, number); }
  static std::size_t most(SixDecimals /*number*/) { return kMaxSixDecimalsSize; }
  static char* write(char* out, SixDecimals number) {
    return write_six_decimals(out, number.value);
  }
  static std::size_t most(const VoiceNameText& name) { return name.bytes.size(); }
  static char* write(char* out, const VoiceNameText& name);

  // Integers of any width that a long long holds, but for char, which is
  // text. A floating-point value has no plain form: it only goes in wrapped
  // in SixDecimals.
  template <typename Int, std::enable_if_t<std::is_integral_v<Int>, int> = 0>
  static std::size_t most(Int /*value*/) {
    static_assert(!std::is_same_v<Int, char>, "a character is text: put a string");
    static_assert(std::is_signed_v<Int> || sizeof(Int) < sizeof(long long), "fits a long long");
    return kMaxDecimalSize;
  }
  template <typename Int, std::enable_if_t<std::is_integral_v<Int>, int> = 0>
  static char* write(char* out, Int value) {
    return write_decimal(out, static_cast<long long>(value));
  }
  // Most numbers of a score are fields of one byte.
  static char* write(char* out, std::uint8_t value) { return write_byte(out, value); }

  // The first size_ bytes hold the text. The rest is never read, so it is
  // left as it is: clearing 16 KiB would cost more than a score's numbers.
  // cppcheck-suppress uninitMemberVarPrivate
  char text_[kCapacity];
  std::size_t size_ = 0;
  bool bad_ = false;
};
