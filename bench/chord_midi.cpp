// Writes the MIDI files bench/engine.sh plays: a chord of 16 notes (keys 36
// to 81, three semitones apart, velocity 100) struck at 0 and held for
// HELD seconds, and a file of the same length with no note, for the cost
// of a run without notes.
//
// Usage: chord_midi HELD CHORD.mid EMPTY.mid
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "midi_writer.h"

namespace {

constexpr int kNotes = 16;
constexpr int kLowestKey = 36;  // MIDI
constexpr int kKeyStep = 3;     // semitones between the chord's keys
constexpr int kVelocity = 100;
constexpr int kVolume = 7;  // the controller the empty file sends, which no voice follows

bool write_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: chord_midi HELD CHORD.mid EMPTY.mid\n");
    return 2;
  }
  const double held = std::atof(argv[1]);
  std::vector<MidiEvent> chord;
  for (int i = 0; i < kNotes; ++i) {
    const int key = kLowestKey + kKeyStep * i;
    chord.push_back(note_on(0, key, kVelocity));
    chord.push_back(note_off(held, key));
  }
  // The empty file lasts as long: one controller message at the chord's end.
  const std::vector<MidiEvent> empty = {control(held, kVolume, kVelocity)};
  for (const auto* file : {argv[2], argv[3]}) {
    const bool is_chord = file == argv[2];
    if (!write_file(file, midi_file(is_chord ? chord : empty))) {
      std::perror(file);
      return 1;
    }
  }
  return 0;
}
