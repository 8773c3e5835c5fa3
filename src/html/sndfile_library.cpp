#include "html/sndfile_library.h"

#include <dlfcn.h>
#include <sndfile.h>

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

// The slots have the types sndfile.h declares, so that a change of
// signature fails the build rather than a run.
using Library = SndfileLibrary;
static_assert(std::is_same_v<decltype(Library{}.open), decltype(&sf_open)>);
static_assert(std::is_same_v<decltype(Library{}.close), decltype(&sf_close)>);
static_assert(std::is_same_v<decltype(Library{}.readf_float), decltype(&sf_readf_float)>);
static_assert(std::is_same_v<decltype(Library{}.writef_float), decltype(&sf_writef_float)>);
static_assert(std::is_same_v<decltype(Library{}.format_check), decltype(&sf_format_check)>);
static_assert(std::is_same_v<decltype(Library{}.command), decltype(&sf_command)>);
static_assert(std::is_same_v<decltype(Library{}.error), decltype(&sf_error)>);
static_assert(std::is_same_v<decltype(Library{}.strerror), decltype(&sf_strerror)>);

const SndfileLibrary* open_library() {
  static SndfileLibrary library{};
  // Loaded for the rest of the run.
  void* handle = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    failure = error != nullptr ? error : "dlopen failed";
    return nullptr;
  }
  SndfileLibrary found{};
  if (!resolve(handle, "sf_open", found.open) || !resolve(handle, "sf_close", found.close) ||
      !resolve(handle, "sf_readf_float", found.readf_float) ||
      !resolve(handle, "sf_writef_float", found.writef_float) ||
      !resolve(handle, "sf_format_check", found.format_check) ||
      !resolve(handle, "sf_command", found.command) || !resolve(handle, "sf_error", found.error) ||
      !resolve(handle, "sf_strerror", found.strerror)) {
    (void)dlclose(handle);
    return nullptr;
  }
  library = found;
  return &library;
}

}  // namespace

const SndfileLibrary* sndfile_library() {
  static const SndfileLibrary* const opened = open_library();
  return opened;
}

const char* sndfile_library_failure() {
  return failure.c_str();
}
