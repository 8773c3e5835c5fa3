#include "html/png_image.h"

#include <algorithm>
#include <cstdint>

namespace {

// CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected).
std::uint32_t crc32(std::uint32_t crc, const std::string& bytes, std::size_t from) {
  constexpr std::uint32_t kPolynomial = 0xEDB88320u;
  crc = ~crc;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1u) ^ (kPolynomial & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFFu);
}

// One chunk: length, type, data, CRC of type and data.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = out.size();
  out += type;
  out += data;
  put32(out, crc32(0, out, from));
}

}  // namespace

void write_png(std::string& out, const unsigned char* pixels, std::size_t width, std::size_t height,
               const Palette& palette) {
  out += "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header += '\x08';                // bits per index
  header += '\x03';                // colour type: palette
  header += std::string(3, '\0');  // deflate, adaptive filters, no interlace
  chunk(out, "IHDR", header);
  std::string colours(reinterpret_cast<const char*>(palette), sizeof palette);
  chunk(out, "PLTE", colours);
  // Each row starts with its filter, 0 (none).
  std::string raw;
  raw.reserve(height * (width + 1));
  for (std::size_t y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(pixels + y * width), width);
  }
  // zlib: header (deflate, 32 KiB window, no dictionary), stored blocks of
  // at most 65535 bytes, Adler-32 of the raw bytes.
  constexpr std::size_t kMaxStored = 65535;
  constexpr std::uint32_t kAdlerModulus = 65521;
  std::string z = "\x78\x01";
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t n = std::min(kMaxStored, raw.size() - at);
    const bool last = at + n == raw.size();
    z += last ? '\x01' : '\x00';
    z += static_cast<char>(n & 0xFFu);
    z += static_cast<char>(n >> 8u);
    z += static_cast<char>(~n & 0xFFu);
    z += static_cast<char>((~n >> 8u) & 0xFFu);
    z.append(raw, at, n);
    at += n;
    if (last) break;
  }
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char c : raw) {
    a = (a + static_cast<unsigned char>(c)) % kAdlerModulus;
    b = (b + a) % kAdlerModulus;
  }
  put32(z, b << 16u | a);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
}
