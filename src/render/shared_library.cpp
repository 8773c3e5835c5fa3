#include "render/shared_library.h"

#include <dlfcn.h>

void* open_shared_library(const char* name, std::string& failure) {
  void* const handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return handle;
  const char* said = dlerror();
  failure = said != nullptr ? said : "the system gave no reason";
  const std::string prefix = std::string(name) + ": ";
  if (failure.compare(0, prefix.size(), prefix) == 0) failure.erase(0, prefix.size());
  return nullptr;
}

void* find_function_address(void* handle, const char* name, std::string& failure) {
  void* const symbol = dlsym(handle, name);
  if (symbol == nullptr) failure = std::string("it has no function ") + name;
  return symbol;
}

void close_shared_library(void* handle) {
  (void)dlclose(handle);
}
