// The WAV files of one bank with --wav: every voice's document rendered
// through Csound's library into a temporary file beside its WAV file, for
// the replacement to rename over them all or none.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bank/sysex.h"
#include "bank/voice.h"
#include "render/csound_render.h"
#include "render/render_pool.h"
#include "score/score_name.h"
#include "writers/destination.h"

class Replacement;

// How a run renders its sound: -j and --float.
struct RenderSettings {
  unsigned jobs;        // voices rendered at once; 0 for one per core
  SampleFormat format;  // of the WAV files' samples
};

struct WavVoice {
  std::size_t number;         // counted across the file from 0
  char name[kScoreNameSize];  // patch01ALG01.wav
  std::string document;       // the .csd that --csd would write for it
  unsigned cost;              // its render's cost against plain voices' (1)
  // When set, the render goes into a WAV file beside the temporary file of
  // `name`, the same name and ".wav", and `after` makes that temporary
  // file from it (see AfterRender).
  AfterRender after = nullptr;
  void* context = nullptr;
  // False for a file made before: `contents` is written as it is, and
  // nothing rendered.
  bool render = true;
  std::string contents = {};
};

// How long `voice` takes to render against a voice without feedback (1).
unsigned render_cost(const Voice& voice);

// Renders `voices` of the bank `path` into temporary files of
// `replacement`, in `folder` (AT_FDCWD or an open folder), whose messages
// name files with `shown` before them. Csound is given each file by the
// folder's descriptor, /proc/self/fd/N/NAME, never by the folder's name:
// it reads its own meaning into names (a backslash, "dac:", a leading "|",
// a name without a folder put into $SFDIR). On
// failure prints what Csound said on standard error, "dx7sco: BANK: voice
// N: ..." a line (for a full disk, one line for all: report_disk_full),
// and "Couldn't write NAME" on standard output, and returns false; the caller discards the
// replacement. An ending signal while rendering stops every render and returns false, quietly:
// the run ends by it (render/ending_signals.h). Csound's library must be loaded (csound_library).
bool render_wavs(const char* path, std::vector<WavVoice>& voices, Replacement& replacement,
                 int folder, const std::string& shown, const RenderSettings& settings);

// --wav: renders every voice of `scan`, from the document --csd would
// write for it, into its WAV file in `folder` (AT_FDCWD or an open folder),
// all of them or none, as render_wavs says. Every voice's algorithm must
// have an orchestra.
bool write_wav_files(const char* path, const FileScan& scan, const Destination& to, int folder,
                     const RenderSettings& settings);

// What the renders of --wav and --midi share. The folder `folder` as Csound
// is to name it, "/proc/self/fd/N/", where N is a descriptor of `folder`
// kept open in `kept` (-1 when it is `folder` itself); empty, and said,
// when /proc cannot give it.
std::string folder_by_descriptor(int folder, const std::string& shown, int& kept);

// How a render's files are named to Csound and to the user.
struct Naming {
  std::string output;  // the file Csound writes: /proc/self/fd/N/NAME.PID.tmp
  std::string file;    // what the user knows it as: DIR/NAME
  std::string folder;  // the folder as Csound is given it: /proc/self/fd/N/
  std::string shown;   // as the user knows it: DIR/, or "" for the current one
};

// `line`, of Csound's, with the user's names for the file and the folder.
std::string in_users_terms(std::string line, const Naming& naming);

// Says on standard error, once, that the disk of the folder whose files
// are named with `shown` before them is full: "dx7sco: DIR: the disk is
// full: ...", "." for the current folder.
void report_disk_full(const std::string& shown);
