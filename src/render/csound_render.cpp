#include "render/csound_render.h"

#include <mutex>

#include "render/render_need.h"
#include "render/wav_file_check.h"

namespace {

// Csound's orchestra compiler keeps state that all instances share (the
// names it makes up for intermediate values, for one), so that documents
// compiled at once on several threads fail in ways no single one would, and
// instances made or ended at once have corrupted memory under load.
// Instances are made ready, and ended, one at a time; only performances run
// at once.
std::mutex preparing;

// Options that override the document's <CsOptions>: set after the document
// is compiled, which reads them, and before the performance starts, which
// opens the file.
bool set_output(const CsoundLibrary& csound, CSOUND_* instance, const std::string& output,
                SampleFormat format, const std::string& midi_file) {
  if (!midi_file.empty()) {
    const std::string midi = "--midifile=" + midi_file;
    if (csound.set_option(instance, midi.c_str()) != 0) return false;
  }
  const std::string file = "--output=" + output;  // one argument: blanks are part of the name
  const char* samples = format == SampleFormat::kFloat32 ? "--format=float" : "--format=24bit";
  // A buffer of one control period (at most ksmps 64 in our documents)
  // makes every write happen while a period is performed: Csound ends a
  // render it cannot write by jumping back into the call it is in, and a
  // write left for the cleanup, on a full disk, would jump back into a call
  // that has returned.
  return csound.set_option(instance, file.c_str()) == 0 &&
         csound.set_option(instance, "--wave") == 0 && csound.set_option(instance, samples) == 0 &&
         csound.set_option(instance, "--iobufsamps=64") == 0;
}

}  // namespace

Render render_document(const CsoundLibrary& csound, const std::string& document,
                       const std::string& output, SampleFormat format,
                       const std::atomic<bool>& stop, const std::string& midi_file) {
  Render render;
  CsoundMessages& messages = render.messages;
  std::unique_lock<std::mutex> ready(preparing);
  CSOUND_* instance = csound.create(&messages);
  if (instance == nullptr) {
    messages.complain("Csound could not create an instance");
    render.outcome = RenderOutcome::kFailed;
    return render;
  }
  bool stopped = false;
  // The native engine from the build folder, before the orchestra that
  // plays through it is compiled
  const char* native = native_engine_folder();
  if (*native != '\0' && csound.load_plugins(instance, native) != 0) {
    messages.complain(std::string("Csound could not load the native engine from ") + native);
  }
  bool ok = messages.complaints().empty() &&
            csound.compile_csd_text(instance, document.c_str()) == 0 &&
            set_output(csound, instance, output, format, midi_file);
  // A document that failed to compile is never started: Csound would then
  // perform an empty score for ever.
  if (ok) {
    ok = csound.start(instance) == 0;
    ready.unlock();
    // Each call performs one control period: 0 while the score goes on,
    // positive at its end, negative on an error.
    int status = 0;
    while (ok && !(stopped = stop.load(std::memory_order_relaxed)) &&
           (status = csound.perform_ksmps(instance)) == 0) {
    }
    ok = ok && status >= 0;
    ready.lock();
    // Closes the file, writing its header; called after any start.
    ok = csound.cleanup(instance) == 0 && ok;
  }
  csound.destroy(instance);
  ready.unlock();
  messages.finish();
  if (stopped) {
    render.outcome = RenderOutcome::kStopped;
    return render;
  }
  if (ok && messages.complaints().empty() && !is_whole_wav_file(output)) {
    messages.complain("the WAV file Csound wrote is incomplete");
  }
  render.out_of_memory = messages.out_of_memory();
  const bool complained = !messages.complaints().empty() || render.out_of_memory;
  if (ok && complained) ok = false;
  // Csound that cannot allocate under a limit on memory fails without a word.
  if (!ok && !complained && memory_is_limited()) render.out_of_memory = true;
  if (!ok && !complained && !render.out_of_memory) {
    messages.complain("Csound failed without saying why");
  }
  render.outcome = ok ? RenderOutcome::kRendered : RenderOutcome::kFailed;
  return render;
}
