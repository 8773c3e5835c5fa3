// What a standard MIDI file holds, as far as rendering it needs: whether
// Csound plays it, how many notes it plays and when its last event falls.
#pragma once

#include <cstddef>
#include <string>

struct MidiSummary {
  bool valid = false;
  std::string problem;    // why it is not a standard MIDI file, when it is not
  unsigned format = 0;    // 0 or 1
  unsigned tracks = 0;    // 1 or more
  std::size_t notes = 0;  // note-ons of velocity above 0, on every track
  double end = 0;         // s: the time of the last channel message, tempo changes counted
};

// Reads the bytes of a MIDI file as Csound 6.18 reads them (csound -F), and
// refuses every file that Csound refuses to load:
//   - a header of exactly 6 bytes, of type 0 or 1, at least one track (a
//     type-0 file of several tracks plays them all, as type 1 does);
//   - ticks a beat, or SMPTE time at 24, 25, 29.97 (-29) or 30 frames a
//     second and at least one tick a frame;
//   - as many track chunks as the header says, one after another straight
//     after it; what follows them is not read;
//   - in a track, delta times of at most 4 bytes; channel messages and the
//     system common ones (F1, F2, F3: these become running status too) with
//     data bytes below 128; F6 and the real time messages F8, FA, FB, FC and
//     FE without any; F0 messages that end with their own F7 (none
//     continued in F7 packets); F7 packets of any bytes; meta events, among
//     them an end of track (FF 2F 00) only as the track's last bytes, and
//     tempos (FF 51) of any length, whose last four bytes are the
//     microseconds a beat, 1 to 2^31 - 1.
// Ticks add up in 32 bits, as in Csound: past 2^32 - 1 they wrap around.
// Tempo changes on any track apply to all; a later one at the same tick
// wins. SMPTE time takes no tempo.
MidiSummary summarize_midi(const unsigned char* bytes, std::size_t size);
