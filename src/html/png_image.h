// A PNG file of an image of palette indices, its rows deflated by zlib.
#pragma once

#include <cstddef>
#include <string>

#include "html/zlib_library.h"

// 256 colours, red, green and blue a byte each.
using Palette = unsigned char[256][3];

// Appends the PNG file of the `width` x `height` image whose row-major
// palette indices are at `pixels` to `out`. False, with nothing appended,
// when zlib fails (out of memory).
bool write_png(std::string& out, const ZlibLibrary& zlib, const unsigned char* pixels,
               std::size_t width, std::size_t height, const Palette& palette);
