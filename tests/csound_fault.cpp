// A stand-in for Csound's library that tests load through
// DX7SCO_CSOUND_LIBRARY: it passes every call on to the real library, but
// breaks the render of one voice in the way DX7SCO_TEST_FAULT names,
// "KIND:NAME", where NAME is the WAV file of the voice's document:
//   table:NAME    the score defines no table 12, which the instrument reads;
//   syntax:NAME   the orchestra opens with a line that is not Csound;
//   vanish:NAME   the folder Csound is told to write into does not exist;
//   words:NAME    a message of Csound's ordinary kind (not a complaint)
//                 names a file whose name holds every word its complaints
//                 hold: the render must not fail for it.
// and, for dx7sco --midi, "midi:FILE": Csound plays the MIDI file FILE in
// place of the one it is given.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct CSOUND_;
using va_list_t = va_list;

namespace {

void* real() {
  static void* const handle = dlopen("libcsound64.so.6.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "csound_fault: %s\n", dlerror());
    std::abort();
  }
  return handle;
}

template <typename Function>
Function forward(const char* name) {
  void* symbol = dlsym(real(), name);
  if (symbol == nullptr) std::abort();
  return reinterpret_cast<Function>(symbol);
}

// The fault's kind when the document names `wav`... as its output, or "".
std::string fault_for(const std::string& text) {
  const char* fault = std::getenv("DX7SCO_TEST_FAULT");
  if (fault == nullptr) return "";
  const std::string wanted = fault;
  const std::size_t colon = wanted.find(':');
  if (colon == std::string::npos) return "";
  const std::string output = "-o " + wanted.substr(colon + 1) + "\r\n";
  return text.find(output) != std::string::npos ? wanted.substr(0, colon) : "";
}

void replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) std::abort();  // the document is not as the fault expects
  text.replace(at, from.size(), to);
}

thread_local bool vanish = false;  // the instance on this thread writes nowhere
thread_local bool words = false;   // its start says the words

using Callback = void (*)(CSOUND_*, int, const char*, va_list_t);
Callback message_callback = nullptr;  // the converter's, for every instance

// Passes a message to the converter as Csound does: a format and its values.
void say(CSOUND_* csound, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (message_callback != nullptr) message_callback(csound, 0, format, args);
  va_end(args);
}

}  // namespace

extern "C" {

int csoundInitialize(int flags) {
  return forward<int (*)(int)>("csoundInitialize")(flags);
}
void csoundSetDefaultMessageCallback(Callback callback) {
  message_callback = callback;
  forward<void (*)(Callback)>("csoundSetDefaultMessageCallback")(callback);
}
CSOUND_* csoundCreate(void* host_data) {
  return forward<CSOUND_* (*)(void*)>("csoundCreate")(host_data);
}
void csoundDestroy(CSOUND_* csound) {
  forward<void (*)(CSOUND_*)>("csoundDestroy")(csound);
}
void* csoundGetHostData(CSOUND_* csound) {
  return forward<void* (*)(CSOUND_*)>("csoundGetHostData")(csound);
}
int csoundSetOption(CSOUND_* csound, const char* option) {
  std::string text = option;
  const char* fault = std::getenv("DX7SCO_TEST_FAULT");
  if (fault != nullptr && std::strncmp(fault, "midi:", 5) == 0 &&
      text.rfind("--midifile=", 0) == 0) {
    text = std::string("--midifile=") + (fault + 5);
  }
  if (vanish && text.rfind("--output=", 0) == 0) {
    const std::size_t slash = text.rfind('/');
    const std::size_t name = slash == std::string::npos ? 9 : slash + 1;
    text.insert(name, "vanished-folder/");
  }
  return forward<int (*)(CSOUND_*, const char*)>("csoundSetOption")(csound, text.c_str());
}
int csoundCompileCsdText(CSOUND_* csound, const char* document) {
  std::string text = document;
  const std::string fault = fault_for(text);
  vanish = fault == "vanish";
  words = fault == "words";
  if (fault == "table") replace(text, "\r\nf12 ", "\r\nf212 ");
  if (fault == "syntax") replace(text, "<CsInstruments>\r\n", "<CsInstruments>\r\nnot csound\r\n");
  return forward<int (*)(CSOUND_*, const char*)>("csoundCompileCsdText")(csound, text.c_str());
}
int csoundStart(CSOUND_* csound) {
  const int started = forward<int (*)(CSOUND_*)>("csoundStart")(csound);
  if (words)
    say(csound, "writing to %s\n", "Full Error, Warning: cannot, failed, deleted, illegal");
  return started;
}
int csoundPerformKsmps(CSOUND_* csound) {
  return forward<int (*)(CSOUND_*)>("csoundPerformKsmps")(csound);
}
int csoundCleanup(CSOUND_* csound) {
  return forward<int (*)(CSOUND_*)>("csoundCleanup")(csound);
}
int csoundLoadPlugins(CSOUND_* csound, const char* folder) {
  return forward<int (*)(CSOUND_*, const char*)>("csoundLoadPlugins")(csound, folder);
}

}  // extern "C"
