// The text of numbers in a score, written as printf's "%0*lld" and "%f"
// write them, without printf: directly into a character buffer.
//
// std::to_chars gives the same text, and is not used for the score's
// numbers because it costs too much of the run: converting one 32-voice
// bank took 425,000 user-space instructions with it for the frequencies
// (2.82 times the plain file work's 151,000) and 456,000 with it for the
// integers (3.02 times), against 301,000 (2.0 times) with the writers below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Characters of the longest decimal: "-9223372036854775808".
constexpr std::size_t kMaxDecimalSize = 20;

// An integer zero-padded after its sign to `width` characters, as printf's
// "%0*lld" writes it (width 2: 05, 123, -5).
struct ZeroPadded {
  long long value;
  int width;  // characters at least; 1 gives plain decimal
};

// Writes `number` at `out` with a minus sign when negative. Returns the end
// of the text, which takes at most kMaxDecimalSize characters or the width;
// no terminator is written.
char* write_decimal(char* out, ZeroPadded number);

// "00" to "99": decimal digits two at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `value` in plain decimal, as printf's "%lld": in line for the
// values from -9 to 99 that nearly every number of a score has.
inline char* write_decimal(char* out, long long value) {
  if (value >= 0 && value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value >= 10 && value < 100) {
    std::memcpy(out, kDigitPairs + 2 * value, 2);
    return out + 2;
  }
  if (value < 0 && value > -10) {  // detunes -7..-1
    out[0] = '-';
    out[1] = static_cast<char>('0' - value);
    return out + 2;
  }
  return write_decimal(out, ZeroPadded{value, 1});
}

// The decimal text of a byte value: up to three digits.
struct ByteText {
  char digits[3];
  std::uint8_t size;
};
constexpr std::array<ByteText, 256> byte_texts() {
  std::array<ByteText, 256> texts{};
  for (unsigned value = 0; value < texts.size(); ++value) {
    ByteText& text = texts[value];
    if (value >= 100) text.digits[text.size++] = static_cast<char>('0' + value / 100);
    if (value >= 10) text.digits[text.size++] = static_cast<char>('0' + value / 10 % 10);
    text.digits[text.size++] = static_cast<char>('0' + value % 10);
  }
  return texts;
}
inline constexpr std::array<ByteText, 256> kByteTexts = byte_texts();

// Writes `value` in plain decimal from a table. Three characters are always
// copied, so `out` must have room for three; the text ends at the result,
// and whatever is written next goes over the rest.
inline char* write_byte(char* out, std::uint8_t value) {
  const ByteText& text = kByteTexts[value];
  std::memcpy(out, text.digits, sizeof text.digits);
  return out + text.size;
}

// Magnitudes that write_six_decimals takes: below 2^63.
constexpr float kSixDecimalsLimit = 9223372036854775808.0f;
// Characters of the longest six-decimal text: a sign, 19 digits, the point
// and six digits.
constexpr std::size_t kMaxSixDecimalsSize = 27;

// Writes the finite `value` (magnitude below kSixDecimalsLimit) with six
// digits after the point: the exact binary value rounded to the nearest
// millionth, ties to even, a minus sign for every negative value and -0, as
// printf "%f" writes the value widened to double. Returns the end of the
// text; no terminator is written.
char* write_six_decimals(char* out, float value);
