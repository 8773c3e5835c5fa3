#include "score/number_text.h"

#include <cstdint>
#include <cstring>

namespace {

// An unsigned value and the number of digits it is written with.
struct Digits {
  std::uint64_t value;
  int count;
};

// Writes `digits.value` as exactly `digits.count` digits, leading zeros
// included (the value is below 10^count), two at a time from the last.
char* write_exactly(char* out, Digits digits) {
  char* const end = out + digits.count;
  char* at = end;
  std::uint64_t rest = digits.value;
  for (; at - out >= 2; rest /= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (rest % 100), 2);
  }
  if (at != out) *out = static_cast<char>('0' + rest);
  return end;
}

// Writes `digits.value` with at least `digits.count` digits.
char* write_at_least(char* out, Digits digits) {
  int count = 1;
  for (std::uint64_t rest = digits.value; rest >= 10; rest /= 10) ++count;
  return write_exactly(out, Digits{digits.value, count < digits.count ? digits.count : count});
}

// A float is (-1)^sign x significand x 2^exponent; these are its fields.
constexpr unsigned kSignificandBits = 23;  // stored fraction bits
constexpr std::uint32_t kFractionMask = (1u << kSignificandBits) - 1;
constexpr std::uint32_t kImplicitBit = 1u << kSignificandBits;
constexpr unsigned kExponentMask = 0xFF;
constexpr int kExponentBias = 127 + kSignificandBits;  // of the whole significand
constexpr int kSignBit = 31;

constexpr std::uint64_t kMillion = 1000000;  // six decimals
constexpr int kFractionDigits = 6;
// Past this many fraction bits the value is below 2^24 x 2^-45 < 0.0000005,
// so it rounds to zero millionths; up to it the product with a million of a
// fraction below 2^24 stays below 2^44.
constexpr int kMaxFractionBits = 44;

}  // namespace

char* write_decimal(char* out, ZeroPadded number) {
  auto magnitude = static_cast<std::uint64_t>(number.value);
  int digits = number.width;
  if (number.value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;  // also right for the most negative value
    --digits;
  }
  return write_at_least(out, Digits{magnitude, digits});
}

char* write_six_decimals(char* out, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits >> kSignBit != 0) *out++ = '-';
  const unsigned biased = (bits >> kSignificandBits) & kExponentMask;
  // The value is significand x 2^exponent, both integers.
  const std::uint32_t significand = biased == 0 ? bits & kFractionMask  // subnormal or zero
                                                : (bits & kFractionMask) | kImplicitBit;
  const int exponent = (biased == 0 ? 1 : static_cast<int>(biased)) - kExponentBias;

  std::uint64_t whole = 0;       // the integer part
  std::uint64_t millionths = 0;  // the fraction in millionths, rounded
  if (exponent >= 0) {
    whole = std::uint64_t{significand} << exponent;
  } else if (-exponent <= kMaxFractionBits) {
    const int shift = -exponent;
    const std::uint64_t one = std::uint64_t{1} << shift;  // 1.0 in fraction bits
    whole = std::uint64_t{significand} >> shift;
    const std::uint64_t scaled = (significand & (one - 1)) * kMillion;
    millionths = scaled >> shift;
    const std::uint64_t rest = scaled & (one - 1);
    const std::uint64_t half = one >> 1;
    if (rest > half || (rest == half && (millionths & 1) != 0)) ++millionths;
    if (millionths == kMillion) {
      millionths = 0;
      ++whole;
    }
  }
  out = whole < 100 ? write_decimal(out, static_cast<long long>(whole))
                    : write_at_least(out, Digits{whole, 1});
  *out++ = '.';
  // Six digits, two at a time, in 32 bits: millionths are below 10^6.
  const auto fraction = static_cast<std::uint32_t>(millionths);
  std::memcpy(out, kDigitPairs + std::size_t{2} * (fraction / 10000), 2);
  std::memcpy(out + 2, kDigitPairs + std::size_t{2} * (fraction / 100 % 100), 2);
  std::memcpy(out + 4, kDigitPairs + std::size_t{2} * (fraction % 100), 2);
  return out + kFractionDigits;
}
