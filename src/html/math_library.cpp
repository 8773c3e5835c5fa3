/*
 * Hands the pictures a table of five libm functions, opened once and kept. The first call to the
 * accessor does the work and stores its result in a static, so a failed open is not tried again
 * and its null goes to later callers too.
 */
#include "html/math_library.h"

#include <string>

#include "render/shared_library.h"

namespace {

std::string failure;  // see the header

const MathLibrary* open_library() {
  static MathLibrary library{};
  // Loaded for the rest of the run.
  void* handle = open_shared_library("libm.so.6", failure);
  if (handle == nullptr) return nullptr;
  MathLibrary found{};
  if (!find_function(handle, "cos", found.cos, failure) ||
      !find_function(handle, "pow", found.pow, failure) ||
      !find_function(handle, "log10", found.log10, failure) ||
      !find_function(handle, "log2", found.log2, failure) ||
      !find_function(handle, "lround", found.lround, failure)) {
    close_shared_library(handle);
    return nullptr;
  }
  // The shared table is filled only here, after the last lookup has succeeded, so a half-filled
  // one is not handed out.
  library = found;
  return &library;
}

}  // namespace

const MathLibrary* math_library() {
  static const MathLibrary* const opened = open_library();
  return opened;
}

const char* math_library_failure() {
  return failure.c_str();
}
