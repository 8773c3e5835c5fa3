#include "midi/midi_file.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

constexpr std::size_t kChunkHeader = 8;   // four letters, a 32-bit length
constexpr std::size_t kHeaderLength = 6;  // format, tracks, division
constexpr double kDefaultTempo = 500000;  // microseconds a beat: 120 beats a minute
constexpr unsigned kMeta = 0xFF;          // FF type length data
constexpr unsigned kMetaTempo = 0x51;     // FF 51 03 tttttt
constexpr unsigned kSysEx = 0xF0;         // F0 length data, or F7 length data
constexpr unsigned kEscape = 0xF7;
constexpr unsigned kNoteOn = 0x90;

std::uint32_t be(const unsigned char* p, std::size_t n) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value << 8U | p[i];
  return value;
}

// One event of a track, as far as a summary needs it.
struct Event {
  std::uint64_t tick = 0;               // from the track's start
  unsigned status = 0;                  // its status byte, or kMeta
  unsigned char data[2] = {0, 0};       // a channel message's data; a meta event's type first
  const unsigned char* meta = nullptr;  // a meta event's or a sysex's bytes
  std::uint32_t meta_size = 0;
};

// A track's events, read one by one; false at its end or on damage.
class TrackReader {
 public:
  TrackReader(const unsigned char* data, std::size_t size) : p_(data), end_(data + size) {}

  [[nodiscard]] bool damaged() const { return damaged_; }

  // The next event into `e`, whose tick grows by its delta time.
  bool next(Event& e) {
    std::uint32_t delta = 0;
    if (p_ == end_ || !quantity(delta)) return false;
    e.tick += delta;
    if (p_ == end_) return fail();
    unsigned byte = *p_;
    if (byte >= 0x80) {
      ++p_;
      if (byte < kSysEx) running_ = byte;
    } else if (running_ == 0) {
      return fail();  // data with no status before it
    } else {
      byte = running_;
    }
    e.status = byte;
    if (byte == kMeta || byte == kSysEx || byte == kEscape) return variable(e);
    if (byte >= kSysEx) return fail();  // no other system message belongs in a file
    return channel(e);
  }

 private:
  // A variable-length quantity: at most four bytes.
  bool quantity(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ == end_) return fail();
      const unsigned char byte = *p_++;
      value = value << 7U | (byte & 0x7FU);
      if ((byte & 0x80U) == 0) return true;
    }
    return fail();
  }

  // A meta event or a sysex: its length, then its bytes.
  bool variable(Event& e) {
    if (e.status == kMeta) {
      if (p_ == end_) return fail();
      e.data[0] = *p_++;
    }
    if (!quantity(e.meta_size) || static_cast<std::size_t>(end_ - p_) < e.meta_size) return fail();
    e.meta = p_;
    p_ += e.meta_size;
    return true;
  }

  // A channel message's one or two data bytes.
  bool channel(Event& e) {
    const unsigned kind = e.status & 0xF0U;
    const std::size_t length = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    if (static_cast<std::size_t>(end_ - p_) < length) return fail();
    for (std::size_t i = 0; i < length; ++i) {
      if (p_[i] >= 0x80) return fail();
      e.data[i] = p_[i];
    }
    p_ += length;
    return true;
  }

  bool fail() {
    damaged_ = true;
    return false;
  }

  const unsigned char* p_;
  const unsigned char* end_;
  unsigned running_ = 0;
  bool damaged_ = false;
};

// What the tracks hold, in ticks.
struct Tracks {
  const char* problem = nullptr;  // why they cannot be read, or nullptr
  std::size_t notes = 0;
  std::uint64_t last_tick = 0;
  std::map<std::uint64_t, double> tempos;  // tick: microseconds a beat from there
};

// Adds the events of one track chunk's `length` bytes at `data` to `read`.
void read_track(const unsigned char* data, std::size_t length, Tracks& read) {
  TrackReader track(data, length);
  Event e;
  while (track.next(e)) {
    read.last_tick = std::max(read.last_tick, e.tick);
    if ((e.status & 0xF0U) == kNoteOn && e.data[1] > 0) ++read.notes;
    if (e.status == kMeta && e.data[0] == kMetaTempo && e.meta_size == 3) {
      const double tempo = be(e.meta, 3);
      if (tempo > 0) read.tempos[e.tick] = tempo;
    }
  }
  if (track.damaged()) read.problem = "a track's events are damaged";
}

// Reads the `tracks` track chunks from `at` on; chunks of other kinds are
// skipped.
Tracks read_tracks(const unsigned char* bytes, std::size_t size, std::size_t at, unsigned tracks) {
  Tracks read;
  unsigned found = 0;
  while (found < tracks && at + kChunkHeader <= size) {
    const std::uint32_t length = be(bytes + at + 4, 4);
    if (length > size - at - kChunkHeader) {
      read.problem = "a track runs past the end of the file";
      return read;
    }
    if (std::equal(bytes + at, bytes + at + 4, "MTrk")) {
      ++found;
      read_track(bytes + at + kChunkHeader, length, read);
      if (read.problem != nullptr) return read;
    }
    at += kChunkHeader + length;
  }
  if (found < tracks) read.problem = "it has fewer tracks than its header says";
  return read;
}

// Seconds from the start to `tick`, `ticks_per_beat` a beat at the tempos.
double seconds_at(std::uint64_t tick, unsigned ticks_per_beat,
                  const std::map<std::uint64_t, double>& tempos) {
  double seconds = 0;
  std::uint64_t from = 0;
  double tempo = kDefaultTempo;
  for (const auto& [change, next_tempo] : tempos) {
    if (change >= tick) break;
    seconds += static_cast<double>(change - from) * tempo / 1e6 / ticks_per_beat;
    from = change;
    tempo = next_tempo;
  }
  return seconds + static_cast<double>(tick - from) * tempo / 1e6 / ticks_per_beat;
}

MidiSummary refused(const char* problem) {
  MidiSummary summary;
  summary.problem = problem;
  return summary;
}

}  // namespace

MidiSummary summarize_midi(const unsigned char* bytes, std::size_t size) {
  if (size < kChunkHeader + kHeaderLength || !std::equal(bytes, bytes + 4, "MThd")) {
    return refused("it does not begin with a MIDI file header (MThd)");
  }
  const std::uint32_t header_length = be(bytes + 4, 4);
  if (header_length < kHeaderLength || header_length > size - kChunkHeader) {
    return refused("its header is damaged");
  }
  const unsigned format = be(bytes + 8, 2);
  const unsigned tracks = be(bytes + 10, 2);
  const unsigned division = be(bytes + 12, 2);
  if (format == 2) {
    return refused("it is of type 2 (independent songs, one a track), which Csound does not play");
  }
  if (format > 2) return refused("its format is not 0, 1 or 2");
  if (tracks == 0) return refused("it has no tracks");
  // Ticks a beat, or SMPTE frames a second (negative, in the high byte)
  // times ticks a frame.
  const bool smpte = (division & 0x8000U) != 0;
  const double ticks_per_second =
      smpte ? (256.0 - static_cast<double>(division >> 8U)) * (division & 0xFFU) : 0;
  if (smpte ? ticks_per_second <= 0 : division == 0) return refused("its time division is 0");

  const Tracks read = read_tracks(bytes, size, kChunkHeader + header_length, tracks);
  if (read.problem != nullptr) return refused(read.problem);
  MidiSummary summary;
  summary.valid = true;
  summary.notes = read.notes;
  summary.end = smpte ? static_cast<double>(read.last_tick) / ticks_per_second
                      : seconds_at(read.last_tick, division, read.tempos);
  return summary;
}
