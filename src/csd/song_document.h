// The document that plays a MIDI file through a bank's orchestra: every
// channel on the bank's first voice until a program change picks another,
// ending once the last note's release has died away.
#pragma once

#include <string>

// How a song is played besides its MIDI file.
struct SongSettings {
  int rate = 48000;       // Hz: 44100, 48000 or 96000
  int voice = 1;          // 1..32: the voice before a program change
  std::string functions;  // Csound lines that set giDx7BendRange and the rest
};

// Appends the document: `orchestra`, the text of the bank's orchestra,
// which routes every channel, played as `settings` say (stereo), and a
// score that waits for the MIDI file's last channel message at `end` s,
// then releases every note still held and ends when none sounds, at the
// latest kSongTail s later.
void write_song_document(std::string& out, const std::string& orchestra,
                         const SongSettings& settings, double end);

constexpr double kSongTail = 120;  // s: the longest the last notes may ring
