// Shared libraries opened with dlopen for the rest of the run, so that a
// run that does not need one never loads it, and their functions looked up
// by name into slots of the types their headers declare.
#pragma once

#include <string>

// Opens the library `name` with every symbol bound now and kept to itself.
// Returns nullptr when it cannot, with `failure` saying why in dlerror's
// words less the name ("cannot open shared object file: No such file or
// directory").
void* open_shared_library(const char* name, std::string& failure);

// Whether `failure` (open_shared_library's) is the loader finding no room
// to map the library, or one it needs, under a limit on memory.
bool failed_for_want_of_memory(const std::string& failure);

// What a run says of a library that failed so.
constexpr const char* kTooLittleMemoryToLoad =
    "the limits on memory (ulimit -v, -d) leave too little to load it";

// The address of the function `name` in `handle`, or nullptr, with
// `failure` saying "it has no function NAME", when it has none.
void* find_function_address(void* handle, const char* name, std::string& failure);

// Fills `slot` with the function `name` of `handle`, as the type of the
// slot; false, with `failure` saying so, when it has none.
template <typename Function>
bool find_function(void* handle, const char* name, Function& slot, std::string& failure) {
  void* const symbol = find_function_address(handle, name, failure);
  if (symbol == nullptr) return false;
  // POSIX guarantees that a function's address survives the trip through
  // void*, which is what dlsym returns.
  slot = reinterpret_cast<Function>(symbol);
  return true;
}

// Closes a library that turned out unusable.
void close_shared_library(void* handle);
