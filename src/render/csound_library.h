// Csound's C library (libcsound64), opened with dlopen the first time a run
// renders sound, so that converting to scores never loads it.
#pragma once

struct CSOUND_;  // an instance of Csound, as csound.h names it

// The library's functions that a render calls, with csound.h's signatures.
struct CsoundLibrary {
  CSOUND_* (*create)(void* host_data);
  void (*destroy)(CSOUND_* csound);
  void* (*host_data)(CSOUND_* csound);
  int (*set_option)(CSOUND_* csound, const char* option);
  int (*compile_csd_text)(CSOUND_* csound, const char* text);
  int (*start)(CSOUND_* csound);
  int (*perform_ksmps)(CSOUND_* csound);
  int (*cleanup)(CSOUND_* csound);
  int (*load_plugins)(CSOUND_* csound, const char* folder);
};

// Opens the library the first time it is called, before any instance is
// created: the one named by the environment variable DX7SCO_CSOUND_LIBRARY,
// or else the build's DX7SCO_CSOUND_LIBRARY (libcsound64.so.6.0).
// Initialises it without its signal handlers and exit hooks, so that the
// converter's way with signals (ending_signals.h) stays in charge. Every
// instance must be created with a CsoundMessages as its host data: all it
// says goes there, none of it to the terminal. Returns nullptr when the
// library cannot be opened or lacks one of the functions;
// csound_library_failure() then says why.
const CsoundLibrary* csound_library();

// After csound_library() failed: the library it tried ("libcsound64.so.6.0")
// and why it could not be used ("cannot open shared object file: No such
// file or directory", "it has no function csoundCreate").
struct CsoundLibraryFailure {
  const char* library;
  const char* reason;
  bool memory;  // a limit on memory (ulimit -v, -d) leaves too little to load it
};
CsoundLibraryFailure csound_library_failure();

// The folder of the native engine's plugin (libdx7opcodes) that a render
// loads itself: plugins/ beside the running program, where the build puts
// it; empty when there is none there (an installed program: Csound loads
// the installed plugin from its own folder).
const char* native_engine_folder();
