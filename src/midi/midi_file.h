// What a standard MIDI file holds, as far as rendering it needs: whether it
// is one, how many notes it plays and when its last event falls.
#pragma once

#include <cstddef>
#include <string>

struct MidiSummary {
  bool valid = false;
  std::string problem;    // why it is not a standard MIDI file, when it is not
  std::size_t notes = 0;  // note-ons of velocity above 0, on every track
  double end = 0;         // s: the time of the last event, tempo changes counted
};

// Reads the bytes of a MIDI file of type 0 or 1 (its tracks played
// together), with ticks a beat or SMPTE frames as its time division; tempo
// changes on any track apply to all. Type 2, which Csound does not play,
// is refused.
MidiSummary summarize_midi(const unsigned char* bytes, std::size_t size);
