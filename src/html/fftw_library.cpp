#include "html/fftw_library.h"

#include <fftw3.h>

#include <string>
#include <type_traits>

#include "render/shared_library.h"

namespace {

std::string failure;  // see the header

// The slots have the types fftw3.h declares, so that a change of signature
// fails the build rather than a run.
static_assert(std::is_same_v<decltype(FftwLibrary{}.plan_r2c), decltype(&fftw_plan_dft_r2c_1d)>);
static_assert(std::is_same_v<decltype(FftwLibrary{}.execute_r2c), decltype(&fftw_execute_dft_r2c)>);
static_assert(std::is_same_v<decltype(FftwLibrary{}.destroy_plan), decltype(&fftw_destroy_plan)>);

const FftwLibrary* open_library() {
  static FftwLibrary library{};
  // Loaded for the rest of the run.
  void* handle = open_shared_library("libfftw3.so.3", failure);
  if (handle == nullptr) return nullptr;
  FftwLibrary found{};
  if (!find_function(handle, "fftw_plan_dft_r2c_1d", found.plan_r2c, failure) ||
      !find_function(handle, "fftw_execute_dft_r2c", found.execute_r2c, failure) ||
      !find_function(handle, "fftw_destroy_plan", found.destroy_plan, failure)) {
    close_shared_library(handle);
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
