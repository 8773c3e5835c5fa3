#include "html/zlib_library.h"

#include <zlib.h>

#include <string>
#include <type_traits>

#include "render/shared_library.h"

namespace {

std::string failure;  // see the header

// The slots have the types zlib.h declares, so that a change of signature
// fails the build rather than a run.
static_assert(std::is_same_v<decltype(ZlibLibrary{}.compress2), decltype(&compress2)>);
static_assert(std::is_same_v<decltype(ZlibLibrary{}.compress_bound), decltype(&compressBound)>);
static_assert(std::is_same_v<decltype(ZlibLibrary{}.crc32), decltype(&crc32)>);

const ZlibLibrary* open_library() {
  static ZlibLibrary library{};
  // Loaded for the rest of the run.
  void* handle = open_shared_library("libz.so.1", failure);
  if (handle == nullptr) return nullptr;
  ZlibLibrary found{};
  const auto find = [handle](const char* name, auto& slot) {
    return find_function(handle, name, slot, failure);
  };
  if (!find("compress2", found.compress2) || !find("compressBound", found.compress_bound) ||
      !find("crc32", found.crc32)) {
    close_shared_library(handle);
    return nullptr;
  }
  library = found;
  return &library;
}

}  // namespace

const ZlibLibrary* zlib_library() {
  static const ZlibLibrary* const opened = open_library();
  return opened;
}

const char* zlib_library_failure() {
  return failure.c_str();
}
