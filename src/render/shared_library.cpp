/*
 * Wraps the dynamic loader's calls so that a failure comes back as a null result with its reason
 * in the caller's string, whose wording the memory check then searches.
 */
#include "render/shared_library.h"

#include <dlfcn.h>

#include "render/render_need.h"

void* open_shared_library(const char* name, std::string& failure) {
  void* const handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return handle;
  // Read at once, since dlerror gives only the latest error and clears it.
  const char* said = dlerror();
  failure = said != nullptr ? said : "the system gave no reason";
  const std::string prefix = std::string(name) + ": ";
  // A message that starts with another library's name, such as a dependency's, keeps it.
  if (failure.compare(0, prefix.size(), prefix) == 0) failure.erase(0, prefix.size());
  return nullptr;
}

bool failed_for_want_of_memory(const std::string& failure) {
  // the loader's words for a library that is there but finds no room
  return memory_is_limited() && (failure.find("failed to map segment") != std::string::npos ||
                                 failure.find("Cannot allocate memory") != std::string::npos);
}

void* find_function_address(void* handle, const char* name, std::string& failure) {
  void* const symbol = dlsym(handle, name);
  if (symbol == nullptr) failure = std::string("it has no function ") + name;
  return symbol;
}

void close_shared_library(void* handle) {
  (void)dlclose(handle);
}
