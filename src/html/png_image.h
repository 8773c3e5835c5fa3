// A PNG file of an image of palette indices, as small as a page can carry
// inline without a compression library: its pixels in stored (uncompressed)
// deflate blocks.
#pragma once

#include <cstddef>
#include <string>

// 256 colours, red, green and blue a byte each.
using Palette = unsigned char[256][3];

// Appends the PNG file of the `width` x `height` image whose row-major
// palette indices are at `pixels` to `out`.
void write_png(std::string& out, const unsigned char* pixels, std::size_t width, std::size_t height,
               const Palette& palette);
