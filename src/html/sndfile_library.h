// libsndfile, opened with dlopen when pages are written (Csound's library
// has loaded it already), so that no other run loads it.
#pragma once

#include <cstdint>

struct sf_private_tag;  // an open sound file, as sndfile.h names it
struct SF_INFO;

// The functions the phrase files call, with sndfile.h's signatures.
struct SndfileLibrary {
  sf_private_tag* (*open)(const char* path, int mode, SF_INFO* info);
  int (*close)(sf_private_tag* file);
  std::int64_t (*readf_float)(sf_private_tag* file, float* frames, std::int64_t count);
  std::int64_t (*writef_float)(sf_private_tag* file, const float* frames, std::int64_t count);
  int (*format_check)(const SF_INFO* info);
  int (*command)(sf_private_tag* file, int command, void* data, int size);
  int (*error)(sf_private_tag* file);
  const char* (*strerror)(sf_private_tag* file);
};

// Opens the library the first time it is called: libsndfile.so.1. Returns
// nullptr when it cannot be opened or lacks one of the functions;
// sndfile_library_failure() then says why.
const SndfileLibrary* sndfile_library();

// After sndfile_library() failed: why ("cannot open shared object file: No
// such file or directory", "it has no function ...").
const char* sndfile_library_failure();
