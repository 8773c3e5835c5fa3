#include "html/fftw_library.h"

#include <dlfcn.h>
#include <fftw3.h>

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

// The slots have the types fftw3.h declares, so that a change of signature
// fails the build rather than a run.
static_assert(std::is_same_v<decltype(FftwLibrary{}.plan_r2c), decltype(&fftw_plan_dft_r2c_1d)>);
static_assert(std::is_same_v<decltype(FftwLibrary{}.execute_r2c), decltype(&fftw_execute_dft_r2c)>);
static_assert(std::is_same_v<decltype(FftwLibrary{}.destroy_plan), decltype(&fftw_destroy_plan)>);

const FftwLibrary* open_library() {
  static FftwLibrary library{};
  // Loaded for the rest of the run.
  void* handle = dlopen("libfftw3.so.3", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    failure = error != nullptr ? error : "dlopen failed";
    return nullptr;
  }
  FftwLibrary found{};
  if (!resolve(handle, "fftw_plan_dft_r2c_1d", found.plan_r2c) ||
      !resolve(handle, "fftw_execute_dft_r2c", found.execute_r2c) ||
      !resolve(handle, "fftw_destroy_plan", found.destroy_plan)) {
    (void)dlclose(handle);
    return nullptr;
  }
  library = found;
  return &library;
}

}  // namespace

const FftwLibrary* fftw_library() {
  static const FftwLibrary* const opened = open_library();
  return opened;
}

const char* fftw_library_failure() {
  return failure.c_str();
}
