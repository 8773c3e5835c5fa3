#include "midi/midi_file.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

constexpr std::size_t kChunkHeader = 8;   // four letters, a 32-bit length
constexpr std::size_t kHeaderLength = 6;  // format, tracks, division
constexpr double kDefaultTempo = 500000;  // microseconds a beat: 120 beats a minute
constexpr unsigned kMetaTempo = 0x51;     // FF 51 03 tttttt
constexpr unsigned kNoteOn = 0x90;

std::uint32_t be(const unsigned char* p, std::size_t n) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value << 8 | p[i];
  return value;
}

// A track's events, read one by one; false at its end or on damage.
class TrackReader {
 public:
  TrackReader(const unsigned char* data, std::size_t size) : p_(data), end_(data + size) {}

  bool damaged() const { return damaged_; }

  // A variable-length quantity: at most four bytes.
  bool quantity(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ == end_) return fail();
      const unsigned char byte = *p_++;
      value = value << 7 | (byte & 0x7Fu);
      if ((byte & 0x80u) == 0) return true;
    }
    return fail();
  }

  // The next event after its delta time: `ticks` grows by it, `status` is
  // the event's status byte, `data` its first bytes. Meta events give
  // status 0xFF and their type in data[0], with their text in `meta`.
  bool next(std::uint64_t& ticks, unsigned& status, unsigned char (&data)[2],
            const unsigned char*& meta, std::uint32_t& meta_size) {
    std::uint32_t delta = 0;
    if (p_ == end_ || !quantity(delta)) return false;
    ticks += delta;
    if (p_ == end_) return fail();
    unsigned byte = *p_;
    if (byte >= 0x80) {
      ++p_;
      if (byte < 0xF0) running_ = byte;
    } else if (running_ == 0) {
      return fail();  // data with no status before it
    } else {
      byte = running_;
    }
    status = byte;
    if (byte == 0xFF || byte == 0xF0 || byte == 0xF7) {
      if (byte == 0xFF) {
        if (p_ == end_) return fail();
        data[0] = *p_++;
      }
      if (!quantity(meta_size) || static_cast<std::size_t>(end_ - p_) < meta_size) return fail();
      meta = p_;
      p_ += meta_size;
      return true;
    }
    if (byte >= 0xF0) return fail();  // no other system message belongs in a file
    const std::size_t length = (byte & 0xF0u) == 0xC0 || (byte & 0xF0u) == 0xD0 ? 1 : 2;
    if (static_cast<std::size_t>(end_ - p_) < length) return fail();
    for (std::size_t i = 0; i < length; ++i) {
      if (p_[i] >= 0x80) return fail();
      data[i] = p_[i];
    }
    p_ += length;
    return true;
  }

 private:
  bool fail() {
    damaged_ = true;
    return false;
  }

  const unsigned char* p_;
  const unsigned char* end_;
  unsigned running_ = 0;
  bool damaged_ = false;
};

MidiSummary refused(const char* problem) {
  MidiSummary summary;
  summary.problem = problem;
  return summary;
}

}  // namespace

MidiSummary summarize_midi(const unsigned char* bytes, std::size_t size) {
  if (size < kChunkHeader + kHeaderLength || std::equal(bytes, bytes + 4, "MThd") == false) {
    return refused("it does not begin with a MIDI file header (MThd)");
  }
  const std::uint32_t header_length = be(bytes + 4, 4);
  if (header_length < kHeaderLength || header_length > size - kChunkHeader) {
    return refused("its header is damaged");
  }
  const unsigned format = be(bytes + 8, 2);
  const unsigned tracks = be(bytes + 10, 2);
  const unsigned division = be(bytes + 12, 2);
  if (format > 2) return refused("its format is not 0, 1 or 2");
  if (tracks == 0) return refused("it has no tracks");
  // Ticks a beat, or SMPTE frames a second times ticks a frame.
  double ticks_per_second = 0;
  unsigned ticks_per_beat = 0;
  if ((division & 0x8000u) != 0) {
    const int frames = 256 - static_cast<int>(division >> 8);
    ticks_per_second = frames * static_cast<double>(division & 0xFFu);
  } else {
    ticks_per_beat = division;
  }
  if (ticks_per_second <= 0 && ticks_per_beat == 0) return refused("its time division is 0");

  MidiSummary summary;
  std::map<std::uint64_t, double> tempos;  // tick: microseconds a beat from there
  std::uint64_t last_tick = 0;
  std::size_t at = kChunkHeader + header_length;
  unsigned found = 0;
  while (found < tracks && at + kChunkHeader <= size) {
    const std::uint32_t length = be(bytes + at + 4, 4);
    if (length > size - at - kChunkHeader) return refused("a track runs past the end of the file");
    const bool is_track = std::equal(bytes + at, bytes + at + 4, "MTrk");
    if (is_track) {
      ++found;
      TrackReader track(bytes + at + kChunkHeader, length);
      std::uint64_t ticks = 0;
      unsigned status = 0;
      unsigned char data[2] = {0, 0};
      const unsigned char* meta = nullptr;
      std::uint32_t meta_size = 0;
      while (track.next(ticks, status, data, meta, meta_size)) {
        last_tick = std::max(last_tick, ticks);
        if ((status & 0xF0u) == kNoteOn && data[1] > 0) ++summary.notes;
        if (status == 0xFF && data[0] == kMetaTempo && meta_size == 3) {
          const double tempo = be(meta, 3);
          if (tempo > 0) tempos[ticks] = tempo;
        }
      }
      if (track.damaged()) return refused("a track's events are damaged");
    }
    at += kChunkHeader + length;  // chunks of other kinds are skipped
  }
  if (found < tracks) return refused("it has fewer tracks than its header says");

  if (ticks_per_beat == 0) {
    summary.end = static_cast<double>(last_tick) / ticks_per_second;
  } else {
    double seconds = 0;
    std::uint64_t tick = 0;
    double tempo = kDefaultTempo;
    for (const auto& [from, next_tempo] : tempos) {
      if (from >= last_tick) break;
      seconds += static_cast<double>(from - tick) * tempo / 1e6 / ticks_per_beat;
      tick = from;
      tempo = next_tempo;
    }
    seconds += static_cast<double>(last_tick - tick) * tempo / 1e6 / ticks_per_beat;
    summary.end = seconds;
  }
  summary.valid = true;
  return summary;
}
