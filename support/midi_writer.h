// Standard MIDI files for the benches and tests: events at times in
// seconds, written as one track (type 0) at 120 beats a minute and 480
// ticks a beat, so that 960 ticks are a second.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct MidiEvent {
  double seconds;
  std::vector<std::uint8_t> bytes;  // a channel message, status first
};

inline MidiEvent note_on(double s, int key, int velocity, int channel = 0) {
  return {s,
          {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
           static_cast<std::uint8_t>(velocity)}};
}
inline MidiEvent note_off(double s, int key, int channel = 0) {
  return {s, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0}};
}
inline MidiEvent control(double s, int number, int value, int channel = 0) {
  return {s,
          {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
           static_cast<std::uint8_t>(value)}};
}
// `value` 0..16383, 8192 the centre.
inline MidiEvent pitch_bend(double s, int value, int channel = 0) {
  return {s,
          {static_cast<std::uint8_t>(0xE0 | channel), static_cast<std::uint8_t>(value & 0x7F),
           static_cast<std::uint8_t>(value >> 7)}};
}
inline MidiEvent pressure(double s, int value, int channel = 0) {
  return {s, {static_cast<std::uint8_t>(0xD0 | channel), static_cast<std::uint8_t>(value)}};
}
inline MidiEvent program(double s, int number, int channel = 0) {
  return {s, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(number)}};
}

// The bytes of a type-0 file holding `events` (in any order; equal times
// keep their order).
inline std::string midi_file(std::vector<MidiEvent> events) {
  constexpr double kTicksPerSecond = 960;
  std::stable_sort(events.begin(), events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.seconds < b.seconds; });
  std::string track;
  long last = 0;
  const auto quantity = [&track](unsigned long n) {  // a variable-length quantity
    std::string bytes(1, static_cast<char>(n & 0x7F));
    while ((n >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (n & 0x7F)));
    track += bytes;
  };
  for (const MidiEvent& e : events) {
    const long tick = std::lround(e.seconds * kTicksPerSecond);
    quantity(static_cast<unsigned long>(std::max(0L, tick - last)));
    last = std::max(last, tick);
    track.append(e.bytes.begin(), e.bytes.end());
  }
  quantity(0);
  track += "\xFF\x2F";
  track += '\0';
  const auto be32 = [](std::size_t n) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[static_cast<std::size_t>(i)] = static_cast<char>(n >> (24 - 8 * i));
    return b;
  };
  std::string file = "MThd" + be32(6);
  file += std::string("\0\0\0\1\x01\xE0", 6);  // type 0, one track, 480 ticks a beat
  return file + "MTrk" + be32(track.size()) + track;
}
