// The PNG writer, read back by zlib: every chunk's CRC, the header's
// fields, the palette, and the pixels inflated from the image data.
#include "html/png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSignatureSize = 8;
// A chunk's bytes besides its data: length, type and CRC, four bytes each.
constexpr std::size_t kChunkOverhead = 12;
constexpr std::size_t kTypeSize = 4;

std::uint32_t be32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8u | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Chunk {
  std::string type;
  std::string data;
};

// The chunks of `png` after its signature, each CRC checked by zlib's.
std::vector<Chunk> chunks_of(const std::string& png) {
  std::vector<Chunk> chunks;
  std::size_t at = kSignatureSize;
  while (at + kChunkOverhead <= png.size()) {
    const std::uint32_t length = be32(png, at);
    if (at + kChunkOverhead + length > png.size()) break;
    const std::size_t type_at = at + 4;
    const std::size_t data_at = type_at + kTypeSize;
    Chunk c{png.substr(type_at, kTypeSize), png.substr(data_at, length)};
    // The CRC covers the type and the data.
    const auto* typed = reinterpret_cast<const Bytef*>(png.data() + type_at);
    const uLong crc = crc32(0L, typed, static_cast<uInt>(kTypeSize + length));
    EXPECT_EQ(be32(png, data_at + length), crc) << c.type << " chunk at " << at;
    chunks.push_back(c);
    at += kChunkOverhead + length;
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
  return chunks;
}

TEST(PngImage, ReadsBackThroughZlibPixelForPixel) {
  Palette palette = {};
  for (int i = 0; i < 256; ++i) {
    palette[i][0] = static_cast<unsigned char>(i);
    palette[i][1] = static_cast<unsigned char>(255 - i);
    palette[i][2] = static_cast<unsigned char>(i * 7);
  }
  const struct {
    std::size_t width;
    std::size_t height;
    const char* what;
  } cases[] = {
      {1, 1, "one pixel"},
      {3, 2, "rows narrower than a filter byte's word"},
      {320, 120, "a spectrogram's size"},
      {65535, 1, "a row as long as a deflate block's stored length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> pixels(c.width * c.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<unsigned char>(i * 31 + i / c.width);
    }
    std::string png = "kept";  // the writer appends
    const ZlibLibrary* zlib = zlib_library();
    ASSERT_NE(zlib, nullptr) << zlib_library_failure();
    ASSERT_TRUE(write_png(png, *zlib, pixels.data(), c.width, c.height, palette));
    ASSERT_EQ(png.substr(0, 4), "kept");
    png.erase(0, 4);
    ASSERT_EQ(png.substr(0, kSignatureSize), std::string("\x89PNG\r\n\x1a\n"));

    const std::vector<Chunk> chunks = chunks_of(png);
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "PLTE");
    EXPECT_EQ(chunks[2].type, "IDAT");
    EXPECT_EQ(chunks[3].type, "IEND");
    EXPECT_TRUE(chunks[3].data.empty());

    const std::string& header = chunks[0].data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(be32(header, 0), c.width);
    EXPECT_EQ(be32(header, 4), c.height);
    // 8 bits an index, palette colour, deflate, adaptive filters, no interlace.
    EXPECT_EQ(header.substr(8), std::string("\x08\x03\0\0\0", 5));
    EXPECT_EQ(chunks[1].data, std::string(reinterpret_cast<const char*>(palette), sizeof palette));

    // Each row: filter 0, then its indices.
    const std::size_t raw_size = c.height * (c.width + 1);
    std::string raw(raw_size + 1, '\xAA');  // room for one byte too many
    uLongf inflated = static_cast<uLongf>(raw.size());
    const std::string& z = chunks[2].data;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &inflated,
                         reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size())),
              Z_OK);
    ASSERT_EQ(inflated, raw_size);
    for (std::size_t y = 0; y < c.height; ++y) {
      const std::size_t row = y * (c.width + 1);
      EXPECT_EQ(raw[row], '\0') << "filter of row " << y;
      EXPECT_EQ(raw.compare(row + 1, c.width, reinterpret_cast<const char*>(&pixels[y * c.width]),
                            c.width),
                0)
          << "row " << y;
    }
  }
}

}  // namespace
