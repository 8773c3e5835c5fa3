// Renders many Csound documents at once, each on a worker thread through an
// instance of its own, while the calling thread shows progress and watches
// for the signals that end a run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render/csound_library.h"
#include "render/csound_render.h"

struct RenderJob;

// Called on a render's thread once the render has ended, whatever its
// outcome, to turn the file it wrote into others: it must remove `output`.
// Returning false fails a render that had not failed; say why with
// job.render.messages.complain.
using AfterRender = bool (*)(RenderJob& job, void* context);

struct RenderJob {
  std::string document;         // the text of a .csd
  std::string output;           // the file to render it into
  std::string midi_file;        // a MIDI file it plays, or ""
  unsigned cost = 1;            // how long it takes against the others, roughly
  Render render;                // how it went, once render_all returns
  AfterRender after = nullptr;  // nothing more to do when null
  void* context = nullptr;      // passed to `after`
};

// The threads a run uses unless told otherwise: the cores it may run on.
unsigned available_cores();

// Of `wanted` renders at once, how many fit in what the limits on the
// address space and on data (ulimit -v, -d) leave; `wanted` without a
// limit, 0 when not even one fits. What a render takes is measured on
// `sample` (its document and MIDI file), rendered in a child process for
// its first seconds (render_need.h).
unsigned renders_that_fit(unsigned wanted, const CsoundLibrary& csound, const RenderJob& sample);

// Renders every job, at most `threads` at once, the costliest first (in the
// order given among equals), so that no long render starts last. The
// first render that fails stops the others, since the caller keeps all or
// none. The signals of render/ending_signals.h are held back until every
// render has ended: one of them stops them all and is returned (its
// number; take_ending_signal is told it too), 0 when none came; the caller
// then ends the run by it once it has cleaned up.
int render_all(const CsoundLibrary& csound, std::vector<RenderJob>& jobs, unsigned threads,
               SampleFormat format);
