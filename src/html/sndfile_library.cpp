/*
 * Opens libsndfile at run time and hands out one table of its functions. The first call to the
 * accessor does the opening, and later calls get the same pointer or the same null without another
 * try. The reason for a failure is written during that first call, so it is to be read only
 * afterwards.
 */
#include "html/sndfile_library.h"

#include <sndfile.h>

#include <string>
#include <type_traits>

#include "render/shared_library.h"

namespace {

std::string failure;  // see the header

// The slots have the types sndfile.h declares, so that a change of
// signature fails the build rather than a run.
using Library = SndfileLibrary;
// decltype only inspects the declarations and does not use the functions, so these checks need the
// header but no linking against the library.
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
  void* handle = open_shared_library("libsndfile.so.1", failure);
  if (handle == nullptr) return nullptr;
  SndfileLibrary found{};
  const auto find = [handle](const char* name, auto& slot) {
    return find_function(handle, name, slot, failure);
  };
  // Stops at the first function that is not found, so the later ones are not looked up.
  if (!find("sf_open", found.open) || !find("sf_close", found.close) ||
      !find("sf_readf_float", found.readf_float) || !find("sf_writef_float", found.writef_float) ||
      !find("sf_format_check", found.format_check) || !find("sf_command", found.command) ||
      !find("sf_error", found.error) || !find("sf_strerror", found.strerror)) {
    // The pointers found so far lie only in the local table, which is dropped here, so none of
    // them outlives the handle.
    close_shared_library(handle);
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
