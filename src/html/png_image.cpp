#include "html/png_image.h"

#include <zlib.h>

#include <cstdint>

#include "html/zlib_library.h"

namespace {

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFFu);
}

// One chunk: length, type, data, CRC-32 of type and data.
void chunk(std::string& out, const ZlibLibrary& zlib, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = out.size();
  out += type;
  out += data;
  const auto crc =
      zlib.crc32(zlib.crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data() + from),
                 static_cast<uInt>(out.size() - from));
  put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool write_png(std::string& out, const ZlibLibrary& zlib, const unsigned char* pixels,
               std::size_t width, std::size_t height, const Palette& palette) {
  // Each row starts with its filter, 0 (none): neighbouring indices of a
  // spectrogram are levels, not colours, and differences of them do not
  // deflate better.
  std::string raw;
  raw.reserve(height * (width + 1));
  for (std::size_t y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(pixels + y * width), width);
  }
  std::string z(zlib.compress_bound(static_cast<uLong>(raw.size())), '\0');
  auto size = static_cast<uLongf>(z.size());
  // zlib's stream, as PNG's IDAT carries it, at its best compression.
  if (zlib.compress2(reinterpret_cast<Bytef*>(z.data()), &size,
                     reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                     Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  z.resize(size);
  out += "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header += '\x08';                // bits per index
  header += '\x03';                // colour type: palette
  header += std::string(3, '\0');  // deflate, adaptive filters, no interlace
  chunk(out, zlib, "IHDR", header);
  chunk(out, zlib, "PLTE", std::string(reinterpret_cast<const char*>(palette), sizeof palette));
  chunk(out, zlib, "IDAT", z);
  chunk(out, zlib, "IEND", "");
  return true;
}
