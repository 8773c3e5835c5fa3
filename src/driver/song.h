// dx7sco --midi SONG.mid BANK: a MIDI file played by a bank's voices,
// rendered through Csound's library into SONG.wav in the output folder.
#pragma once

#include <string>
#include <vector>

#include "bank/sysex.h"
#include "csd/song_document.h"
#include "driver/destination.h"

class Replacement;
struct Options;

// Reads the MIDI file `path` and refuses it, with one line on standard
// error, when Csound would not play it as a standard MIDI file, it plays no
// notes, or it lasts longer than a WAV file at `settings`' rate in stereo
// holds (24-bit, or 32-bit float). Returns true when it can be rendered,
// with the time of its last channel message in `end` (s).
bool song_can_play(const char* path, const SongSettings& settings, bool float_samples, double& end);

// "SONG.wav" for the MIDI file "dir/SONG.mid".
std::string song_wav_name(const char* path);

// Renders the MIDI file `path`, whose last channel message falls at `end`
// s, through the bank orchestra `orchestra` into a temporary file of
// `replacement` for song_wav_name(path) in `folder` (AT_FDCWD or an open
// folder, which Csound is given by its descriptor), whose messages name
// files with `shown` before them. On failure prints what Csound said on
// standard error, a line each, and "Couldn't write NAME" on standard
// output, and returns false; the caller discards the replacement. A signal
// stops the render, removes the temporary file and ends the run by that
// signal.
bool render_song(const char* path, double end, const std::string& orchestra,
                 Replacement& replacement, int folder, const std::string& shown,
                 const Options& options);

// --midi: the song options.midi, which song_can_play has read (its end in
// options.song_end), played by the bank `scan`, through its orchestra
// (orchestra_file.h), rendered into `folder` (AT_FDCWD or an open folder)
// whole or not at all; says why when it fails.
bool write_song(const FileScan& scan, const Destination& to, int folder, const Options& options);
