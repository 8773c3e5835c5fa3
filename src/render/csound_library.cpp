#include "render/csound_library.h"

#include <csound/csound.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

#include "render/csound_messages.h"
#include "render/render_need.h"
#include "render/shared_library.h"

#ifndef DX7SCO_CSOUND_LIBRARY
#error "DX7SCO_CSOUND_LIBRARY is set by the build"
#endif

namespace {

// Why the library could not be used, for csound_library_failure().
const char* tried = DX7SCO_CSOUND_LIBRARY;
std::string failure;
bool for_want_of_memory = false;

// The types the slots are filled with are those csound.h declares, so that a
// change of signature fails the build rather than a render.
template <typename Slot, typename Function>
constexpr bool same_type(Slot /*slot*/, Function /*function*/) {
  return std::is_same_v<Slot, Function>;
}
static_assert(same_type(CsoundLibrary{}.create, &csoundCreate));
static_assert(same_type(CsoundLibrary{}.destroy, &csoundDestroy));
static_assert(same_type(CsoundLibrary{}.host_data, &csoundGetHostData));
static_assert(same_type(CsoundLibrary{}.set_option, &csoundSetOption));
static_assert(same_type(CsoundLibrary{}.compile_csd_text, &csoundCompileCsdText));
static_assert(same_type(CsoundLibrary{}.start, &csoundStart));
static_assert(same_type(CsoundLibrary{}.perform_ksmps, &csoundPerformKsmps));
static_assert(same_type(CsoundLibrary{}.cleanup, &csoundCleanup));
static_assert(same_type(CsoundLibrary{}.load_plugins, &csoundLoadPlugins));

CsoundLibrary library{};

// In a child process: whether an instance can be created, its plugins
// loaded. Csound that cannot allocate what it needs there jumps to an error
// handler that was never set, and crashes.
bool can_create(void* /*context*/, MemoryUsed& /*measured*/) {
  return library.create(nullptr) != nullptr;
}

// Csound's default message callback, which every new instance starts with,
// from its creation on. The attributes are of no help in telling errors
// apart: Csound marks much of what it says in passing as an error.
void route_message(CSOUND* csound, int /*attributes*/, const char* format, va_list args) {
  // The instance kept for the run has none: what it says concerns no
  // render, and it may say it from any render's thread.
  if (auto* messages = static_cast<CsoundMessages*>(library.host_data(csound))) {
    messages->append(format, args);
  }
}

const CsoundLibrary* open_library() {
  const char* name = std::getenv("DX7SCO_CSOUND_LIBRARY");
  if (name == nullptr || *name == '\0') name = DX7SCO_CSOUND_LIBRARY;
  tried = name;
  // Loaded for the rest of the run: instances live until the last render.
  void* handle = open_shared_library(name, failure);
  if (handle == nullptr) {
    for_want_of_memory = failed_for_want_of_memory(failure);
    if (for_want_of_memory) failure = kTooLittleMemoryToLoad;
    return nullptr;
  }
  decltype(&csoundInitialize) initialize = nullptr;
  decltype(&csoundSetDefaultMessageCallback) set_default_callback = nullptr;
  CsoundLibrary found{};
  const auto find = [handle](const char* function, auto& slot) {
    return find_function(handle, function, slot, failure);
  };
  const bool complete =
      find("csoundInitialize", initialize) &&
      find("csoundSetDefaultMessageCallback", set_default_callback) &&
      find("csoundCreate", found.create) && find("csoundDestroy", found.destroy) &&
      find("csoundGetHostData", found.host_data) && find("csoundSetOption", found.set_option) &&
      find("csoundCompileCsdText", found.compile_csd_text) && find("csoundStart", found.start) &&
      find("csoundPerformKsmps", found.perform_ksmps) && find("csoundCleanup", found.cleanup) &&
      find("csoundLoadPlugins", found.load_plugins);
  // A negative result is a failure; a positive one says it was done before.
  const bool initialised =
      complete && initialize(CSOUNDINIT_NO_SIGNAL_HANDLER | CSOUNDINIT_NO_ATEXIT) >= 0;
  if (complete && !initialised) failure = "csoundInitialize failed";
  if (!initialised) {
    close_shared_library(handle);
    return nullptr;
  }
  library = found;
  set_default_callback(route_message);
  // Csound loads its plugin libraries with each instance and unloads them
  // with the last one. One instance made now and kept for the run keeps
  // them loaded: each render's instance finds them there, and memory a
  // plugin keeps for good stays its own, not a leak of the converter's.
  MemoryUsed unused;
  if (memory_is_limited() && !survives_in_child(can_create, nullptr, unused)) {
    for_want_of_memory = true;
    failure = kTooLittleMemoryToLoad;
    close_shared_library(handle);
    return nullptr;
  }
  if (library.create(nullptr) == nullptr) {
    failure = "it could not create an instance of Csound";
    close_shared_library(handle);
    return nullptr;
  }
  return &library;
}

}  // namespace

const CsoundLibrary* csound_library() {
  static const CsoundLibrary* const opened = open_library();
  return opened;
}

CsoundLibraryFailure csound_library_failure() {
  return {tried, failure.c_str(), for_want_of_memory};
}

const char* native_engine_folder() {
  static const std::string folder = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::string();
    const std::filesystem::path plugins = program.parent_path() / "plugins";
    return std::filesystem::exists(plugins / "libdx7opcodes.so", error) ? plugins.string()
                                                                        : std::string();
  }();
  return folder.c_str();
}
