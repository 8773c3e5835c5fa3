// What one render takes of memory, measured where a limit on memory is set
// (ulimit -v, -d): a render is tried in a child process, whose crash, if
// Csound cannot allocate what it needs and jumps to an error handler that
// was never set, ends the child alone.
#pragma once

#include <cstdint>
#include <string>

#include "render/csound_library.h"

// True when a limit on the address space or on data is set.
bool memory_is_limited();

// What the process takes now of its address space (the first number of
// /proc/self/statm) and of data (the sixth, which RLIMIT_DATA counts), in
// bytes; 0 each when they cannot be read.
struct MemoryUsed {
  std::uint64_t address_space = 0;
  std::uint64_t data = 0;
};
MemoryUsed memory_used();

// Runs `try_it` in a child process and returns true when it returned true
// there and the child ended by itself; `measured` then holds the child's
// figures (what try_it wrote into it). The child writes nothing to disk of
// its own accord.
bool survives_in_child(bool (*try_it)(void* context, MemoryUsed& measured), void* context,
                       MemoryUsed& measured);

// How much more of the address space and of data a render of `document`
// (a .csd's text, playing `midi_file` unless empty) took in a child
// process, performed whole with its sound written nowhere; false when the
// child could not render it under the limits.
bool measure_render(const CsoundLibrary& csound, const std::string& document,
                    const std::string& midi_file, MemoryUsed& need);
