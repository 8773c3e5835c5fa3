// The number writers against printf, which defines the text they must give.
#include "score/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "score/operator_tables.h"

namespace {

std::string printf_six_decimals(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

std::string six_decimals(float value) {
  char text[kMaxSixDecimalsSize + 1];
  const char* end = write_six_decimals(text, value);
  return std::string(text, static_cast<std::size_t>(end - text));
}

float float_of_bits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(SixDecimals, EveryOperatorFrequencyReadsAsPrintfWritesIt) {
  // Every value the three fields can hold, beyond the rows included.
  for (unsigned mode = 0; mode < 2; ++mode) {
    for (unsigned coarse = 0; coarse < 128; ++coarse) {
      for (unsigned fine = 0; fine < 256; ++fine) {
        const float frequency = operator_frequency(mode, coarse, fine);
        ASSERT_EQ(six_decimals(frequency), printf_six_decimals(frequency))
            << "mode " << mode << " coarse " << coarse << " fine " << fine;
      }
    }
  }
}

TEST(SixDecimals, RoundsAnyFloatAsPrintfDoes) {
  // Exact halves of a millionth: j / 128 has seven decimals ending in 5, and
  // printf rounds it to even (1/128 = 0.0078125 gives 0.007812).
  for (int j = 0; j < 4096; ++j) {
    const float tie = static_cast<float>(j) / 128.0f;
    ASSERT_EQ(six_decimals(tie), printf_six_decimals(tie)) << j << "/128";
  }
  // Bit patterns spread over every exponent from zero and the subnormals up
  // to the limit, positive and negative; the step is odd, so every low bit
  // pattern of the significand turns up.
  std::uint32_t limit = 0;
  std::memcpy(&limit, &kSixDecimalsLimit, sizeof limit);
  for (std::uint32_t bits = 0; bits < limit; bits += 4099) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float value = float_of_bits(bits | sign);
      ASSERT_EQ(six_decimals(value), printf_six_decimals(value)) << std::hex << (bits | sign);
    }
  }
  // The edges: zeros, the smallest subnormal, just below half a millionth
  // and the limit, and just below a carry into the integer part.
  const float edges[] = {0.0f,
                         -0.0f,
                         float_of_bits(1),
                         std::nextafter(0.0000005f, 0.0f),
                         0.0000005f,
                         std::nextafter(kSixDecimalsLimit, 0.0f),
                         std::nextafter(1.0f, 0.0f),
                         std::nextafter(100.0f, 0.0f),
                         9772.0f};
  for (const float value : edges) {
    EXPECT_EQ(six_decimals(value), printf_six_decimals(value)) << value;
  }
}

TEST(Decimal, ReadsAsPrintfWritesIt) {
  const long long values[] = {0,       1,       9,         10,        99,         100,
                              101,     255,     256,       999,       1000,       12345,
                              -1,      -7,      -9,        -10,       -99,        -100,
                              INT_MAX, INT_MIN, LLONG_MAX, LLONG_MIN, 1000000007, -999999999999};
  for (int width = 1; width <= 4; ++width) {
    for (const long long value : values) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%0*lld", width, value);
      char text[kMaxDecimalSize + 1];
      const char* end = write_decimal(text, ZeroPadded{value, width});
      EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), expected)
          << value << " width " << width;
      if (width == 1) {
        end = write_decimal(text, value);
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), expected) << value;
      }
    }
  }
}

TEST(Decimal, EveryByteReadsAsPrintfWritesIt) {
  for (unsigned value = 0; value <= 255; ++value) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "%u", value);
    char text[8] = "xxxxxxx";
    const char* end = write_byte(text, static_cast<std::uint8_t>(value));
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), expected);
  }
}

}  // namespace
