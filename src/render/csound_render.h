// Rendering one Csound document into one sound file, through an instance of
// Csound of its own.
#pragma once

#include <atomic>
#include <string>

#include "render/csound_library.h"
#include "render/csound_messages.h"

enum class SampleFormat {
  kPcm24,    // 24-bit integers
  kFloat32,  // 32-bit floating point
};

enum class RenderOutcome {
  kRendered,  // the file holds the whole performance
  kFailed,    // Csound failed or complained; the messages say how
  kStopped,   // stopped from outside before the end
};

struct Render {
  RenderOutcome outcome = RenderOutcome::kStopped;
  CsoundMessages messages;     // what Csound said, and the complaints among it
  bool out_of_memory = false;  // failed for want of memory, here or in Csound
};

// Compiles `document`, the text of a .csd, and performs its score into the
// WAV file `output` in `format`, whatever the document's own options name,
// playing the MIDI file `midi_file` too unless it is empty.
// Checks `stop` between control periods and ends the performance early
// once it is set. A render fails when any call fails, when Csound complains
// (an error, a warning, a note it cannot play) or when the file it leaves
// is not a whole WAV file; what it wrote stays for the caller to remove.
Render render_document(const CsoundLibrary& csound, const std::string& document,
                       const std::string& output, SampleFormat format,
                       const std::atomic<bool>& stop, const std::string& midi_file = "");
