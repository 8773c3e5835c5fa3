// zlib (libz.so.1), opened with dlopen when pages are written, as libsndfile
// and FFTW are, so that no other run loads it.
#pragma once

// The functions a PNG image calls, with zlib.h's signatures.
struct ZlibLibrary {
  int (*compress2)(unsigned char* dest, unsigned long* dest_size, const unsigned char* source,
                   unsigned long source_size, int level);
  unsigned long (*compress_bound)(unsigned long source_size);
  unsigned long (*crc32)(unsigned long crc, const unsigned char* bytes, unsigned size);
};

// Opens the library the first time it is called: libz.so.1. Returns
// nullptr when it cannot be opened or lacks one of the functions;
// zlib_library_failure() then says why.
const ZlibLibrary* zlib_library();

// After zlib_library() failed: why.
const char* zlib_library_failure();
