// dx7sco --midi SONG.mid BANK: a MIDI file played by a bank's voices,
// rendered through Csound's library into SONG.wav in the output folder.
#pragma once

#include <string>
#include <vector>

#include "bank/sysex.h"
#include "csd/song_document.h"
#include "render/csound_render.h"
#include "writers/destination.h"

class Replacement;

// Reads the MIDI file `path` and refuses it, with one line on standard
// error, when Csound would not play it as a standard MIDI file, it plays no
// notes, or it lasts longer than a WAV file at `settings`' rate in stereo
// holds (24-bit, or 32-bit float). Returns true when it can be rendered,
// with the time of its last channel message in `end` (s).
bool song_can_play(const char* path, const SongSettings& settings, bool float_samples, double& end);

// "SONG.wav" for the MIDI file "dir/SONG.mid".
std::string song_wav_name(const char* path);

// What --midi renders: the song, read by song_can_play, and how.
struct SongRender {
  const char* midi;       // the MIDI file, as given
  double end;             // s: its last channel message, as song_can_play found it
  SongSettings settings;  // --rate, --voice and --set
  SampleFormat format;    // of the WAV file's samples (--float)
};

// Renders the MIDI file `song.midi` through the bank orchestra `orchestra`
// into a temporary file of `replacement` for song_wav_name(song.midi) in
// `folder` (AT_FDCWD or an open folder, which Csound is given by its
// descriptor), whose messages name files with `shown` before them. On
// failure prints what Csound said on standard error, a line each, and
// "Couldn't write NAME" on standard output, and returns false; the caller
// discards the replacement. An ending signal stops the render and returns
// false, quietly: the run ends by it (render/ending_signals.h).
bool render_song(const SongRender& song, const std::string& orchestra, Replacement& replacement,
                 int folder, const std::string& shown);

// --midi: the song `song` played by the bank `scan`, through its orchestra
// (orchestra_file.h), rendered into `folder` (AT_FDCWD or an open folder)
// whole or not at all; says why when it fails.
bool write_song(const FileScan& scan, const Destination& to, int folder, const SongRender& song);
