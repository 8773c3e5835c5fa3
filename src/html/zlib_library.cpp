#include "html/zlib_library.h"

#include <dlfcn.h>
#include <zlib.h>

#include <string>
#include <type_traits>

namespace {

std::string failure;  // see the header

template <typename Function>
bool resolve(void* handle, const char* name, Function& slot) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    failure = std::string("it has no function ") + name;
    return false;
  }
  // POSIX guarantees that a function's address survives the trip through
  // void*, which is what dlsym returns.
  slot = reinterpret_cast<Function>(symbol);
  return true;
}

// The slots have the types zlib.h declares, so that a change of signature
// fails the build rather than a run.
static_assert(std::is_same_v<decltype(ZlibLibrary{}.compress2), decltype(&compress2)>);
static_assert(std::is_same_v<decltype(ZlibLibrary{}.compress_bound), decltype(&compressBound)>);
static_assert(std::is_same_v<decltype(ZlibLibrary{}.crc32), decltype(&crc32)>);

const ZlibLibrary* open_library() {
  static ZlibLibrary library{};
  // Loaded for the rest of the run.
  void* handle = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    failure = error != nullptr ? error : "dlopen failed";
    return nullptr;
  }
  ZlibLibrary found{};
  if (!resolve(handle, "compress2", found.compress2) ||
      !resolve(handle, "compressBound", found.compress_bound) ||
      !resolve(handle, "crc32", found.crc32)) {
    (void)dlclose(handle);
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
