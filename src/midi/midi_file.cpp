#include "midi/midi_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kChunkHeader = 8;   // four letters, a 32-bit length
constexpr std::size_t kHeaderLength = 6;  // format, tracks, division: Csound reads no other
constexpr double kDefaultTempo = 500000;  // microseconds a beat: 120 beats a minute
constexpr std::size_t kMaxQuantity = 4;   // bytes of a variable-length quantity
constexpr unsigned kData = 0x80;          // data bytes are below it, status bytes from it
constexpr unsigned kMeta = 0xFF;          // FF type length data
constexpr unsigned kMetaEnd = 0x2F;       // FF 2F 00: the end of the track
constexpr unsigned kMetaTempo = 0x51;     // FF 51 length tttttt: microseconds a beat
constexpr unsigned kTempoBytes = 4;       // the last bytes of a tempo that Csound reads
constexpr std::uint32_t kLongestTempo = 0x7FFFFFFF;  // microseconds a beat
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;  // bytes of a track that Csound reads
constexpr unsigned kSysEx = 0xF0;   // F0 length data F7: a whole system exclusive message
constexpr unsigned kEscape = 0xF7;  // F7 length data: any bytes
constexpr unsigned kNoteOn = 0x90;
constexpr unsigned kSmpte = 0x8000;  // the time division's high bit: SMPTE time

// Ticks from a track's start, counted in 32 bits as Csound counts them: a
// sum past 2^32 - 1 wraps around, and the events after it fall early
// (Csound plays every event in the order of its tick).
using Tick = std::uint32_t;

std::uint32_t be(const unsigned char* p, std::size_t n) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value << 8U | p[i];
  return value;
}

// The data bytes that follow a status byte from 0x80 on in a track, as
// Csound reads them; -1 for F4, F5, F9 and FD, which it refuses. (F0, F7
// and FF are read apart.)
int data_bytes(unsigned status) {
  switch (status & 0xF0U) {
    case 0xC0:  // program change
    case 0xD0:  // channel pressure
      return 1;
    case 0xF0:
      break;
    default:  // note off and on, key pressure, control change, pitch bend
      return 2;
  }
  switch (status) {
    case 0xF1:  // time code quarter frame
    case 0xF3:  // song select
      return 1;
    case 0xF2:  // song position
      return 2;
    case 0xF6:  // tune request
    case 0xF8:  // clock, start, continue, stop, active sensing
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
      return 0;
    default:
      return -1;
  }
}

// One event of a track, as far as a summary needs it.
struct Event {
  Tick tick = 0;                        // from the track's start
  unsigned status = 0;                  // its status byte, or kMeta
  unsigned char data[2] = {0, 0};       // a channel message's data; a meta event's type first
  const unsigned char* meta = nullptr;  // a meta event's or a sysex's bytes
  std::uint32_t meta_size = 0;
};

// A tempo event's microseconds a beat, as Csound reads them: its last
// four bytes; 0 when that is 0 or past 2^31 - 1.
std::uint32_t tempo_of(const Event& e) {
  const std::size_t skipped = e.meta_size > kTempoBytes ? e.meta_size - kTempoBytes : 0;
  const std::uint32_t value = be(e.meta + skipped, e.meta_size - skipped);
  return value <= kLongestTempo ? value : 0;
}

// A track's events, read one by one; false at its end or on damage.
class TrackReader {
 public:
  TrackReader(const unsigned char* data, std::size_t size) : p_(data), end_(data + size) {}

  // Why the track cannot be played, or nullptr.
  [[nodiscard]] const char* problem() const { return problem_; }
  // Where it was found, from the track's first event.
  [[nodiscard]] std::size_t offset(const unsigned char* data) const {
    return static_cast<std::size_t>(event_ - data);
  }

  // The next event into `e`, whose tick grows by its delta time.
  bool next(Event& e) {
    if (p_ == end_ || ended_) return false;
    event_ = p_;
    std::uint32_t delta = 0;
    if (!quantity(delta)) return false;
    e.tick += delta;
    if (p_ == end_) return fail("an event cut short by the track's end");
    unsigned byte = *p_;
    if (byte >= kData) {
      ++p_;
    } else if (running_ == 0) {
      return fail("data with no status before it");
    } else {
      byte = running_;
    }
    e.status = byte;
    if (byte == kMeta) return meta(e);
    if (byte == kSysEx || byte == kEscape) return sysex(e);
    const int length = data_bytes(byte);
    if (length < 0) return fail("a status byte that is no MIDI message (F4, F5, F9 or FD)");
    // Csound keeps the status of a message with data bytes for the next.
    if (length > 0) running_ = byte;
    return data(e, static_cast<std::size_t>(length));
  }

 private:
  // A variable-length quantity: at most four bytes.
  bool quantity(std::uint32_t& value) {
    value = 0;
    for (std::size_t i = 0; i < kMaxQuantity; ++i) {
      if (p_ == end_) return fail("an event cut short by the track's end");
      const unsigned char byte = *p_++;
      value = value << 7U | (byte & 0x7FU);
      if ((byte & kData) == 0) return true;
    }
    return fail("a length or delta time of more than 4 bytes");
  }

  // The length of a meta event or a sysex, then its bytes.
  bool bytes(Event& e) {
    if (!quantity(e.meta_size)) return false;
    if (static_cast<std::size_t>(end_ - p_) < e.meta_size) {
      return fail("an event cut short by the track's end");
    }
    e.meta = p_;
    p_ += e.meta_size;
    return true;
  }

  bool meta(Event& e) {
    if (p_ == end_) return fail("an event cut short by the track's end");
    e.data[0] = *p_++;
    if (!bytes(e)) return false;
    if (e.data[0] == kMetaEnd) {
      if (e.meta_size != 0) return fail("an end of track event with data");
      if (p_ != end_) return fail("bytes after its end of track event");
      ended_ = true;
    }
    if (e.data[0] == kMetaTempo && tempo_of(e) == 0) {
      return fail("a tempo of 0 or of more than 2^31 - 1 microseconds a beat");
    }
    return true;
  }

  // F0 and the message up to its F7, whole; or F7 and any bytes.
  bool sysex(Event& e) {
    if (!bytes(e)) return false;
    if (e.status == kEscape) return true;
    if (e.meta_size == 0 || e.meta[e.meta_size - 1] != kEscape) {
      return fail(
          "a system exclusive message without its F7 (Csound plays none continued in F7 packets)");
    }
    const unsigned char* last = e.meta + e.meta_size - 1;
    if (std::any_of(e.meta, last, [](unsigned char byte) { return byte >= kData; })) {
      return fail("a system exclusive message with a byte of 128 or more before its F7");
    }
    return true;
  }

  // A message's data bytes.
  bool data(Event& e, std::size_t length) {
    if (static_cast<std::size_t>(end_ - p_) < length) {
      return fail("an event cut short by the track's end");
    }
    for (std::size_t i = 0; i < length; ++i) {
      if (p_[i] >= kData) return fail("a data byte of 128 or more");
      e.data[i] = p_[i];
    }
    p_ += length;
    return true;
  }

  bool fail(const char* problem) {
    problem_ = problem;
    return false;
  }

  const unsigned char* p_;
  const unsigned char* end_;
  const unsigned char* event_ = nullptr;  // the start of the event being read
  unsigned running_ = 0;
  bool ended_ = false;
  const char* problem_ = nullptr;
};

// What the tracks hold, in ticks.
struct Tracks {
  std::string problem;  // why they cannot be read, or ""
  std::size_t notes = 0;
  Tick last_tick = 0;
  std::map<Tick, double> tempos;  // tick: microseconds a beat from there
};

// A track chunk: where it begins in the file, the length of its events.
struct Chunk {
  unsigned number = 0;  // of the track, from 1
  std::size_t at = 0;   // bytes from the file's start to its name
  std::size_t length = 0;
};

// Adds the events of the track chunk `chunk` of the file at `bytes` to
// `read`.
void read_track(const unsigned char* bytes, const Chunk& chunk, Tracks& read) {
  const unsigned char* data = bytes + chunk.at + kChunkHeader;
  TrackReader track(data, chunk.length);
  Event e;
  while (track.next(e)) {
    // Meta events and sysex play nothing: the song lasts to the last
    // message that does.
    if (e.status < kSysEx) read.last_tick = std::max(read.last_tick, e.tick);
    if ((e.status & 0xF0U) == kNoteOn && e.data[1] > 0) ++read.notes;
    if (e.status == kMeta && e.data[0] == kMetaTempo) read.tempos[e.tick] = tempo_of(e);
  }
  if (track.problem() != nullptr) {
    read.problem = "track " + std::to_string(chunk.number) + " holds " + track.problem() +
                   " (byte " + std::to_string(chunk.at + kChunkHeader + track.offset(data)) + ")";
  }
}

// The bytes of a whole file.
struct File {
  const unsigned char* bytes;
  std::size_t size;
};

// Reads the `tracks` track chunks that follow one another after the
// header.
Tracks read_tracks(const File& file, unsigned tracks) {
  const unsigned char* bytes = file.bytes;
  const std::size_t size = file.size;
  std::size_t at = kChunkHeader + kHeaderLength;
  Tracks read;
  for (unsigned number = 1; number <= tracks; ++number) {
    if (size - at < kChunkHeader) {
      read.problem = "it has fewer tracks than its header says";
      return read;
    }
    if (!std::equal(bytes + at, bytes + at + 4, "MTrk")) {
      read.problem = "where track " + std::to_string(number) + " should begin (byte " +
                     std::to_string(at) + "), it holds a chunk of another kind";
      return read;
    }
    std::uint32_t length = be(bytes + at + 4, 4);
    // Csound reads the length as a signed number: from 2^31 on, the track
    // is empty, and the next begins after its length.
    if (length > kLongestChunk) length = 0;
    if (length > size - at - kChunkHeader) {
      read.problem = "track " + std::to_string(number) + " runs past the end of the file";
      return read;
    }
    read_track(bytes, Chunk{number, at, length}, read);
    if (!read.problem.empty()) return read;
    at += kChunkHeader + length;
  }
  return read;
}

// Seconds from the start to `tick`, `ticks_per_beat` a beat at the tempos.
double seconds_at(Tick tick, unsigned ticks_per_beat, const std::map<Tick, double>& tempos) {
  double seconds = 0;
  Tick from = 0;
  double tempo = kDefaultTempo;
  for (const auto& [change, next_tempo] : tempos) {
    if (change >= tick) break;
    seconds += static_cast<double>(change - from) * tempo / 1e6 / ticks_per_beat;
    from = change;
    tempo = next_tempo;
  }
  return seconds + static_cast<double>(tick - from) * tempo / 1e6 / ticks_per_beat;
}

// SMPTE frames a second for the division's high byte, as Csound takes
// them (-29 is 29.97); 0 for the others, which it refuses.
double frames_a_second(unsigned high_byte) {
  switch (256 - high_byte) {
    case 24:
      return 24;
    case 25:
      return 25;
    case 29:
      return 30000.0 / 1001;
    case 30:
      return 30;
    default:
      return 0;
  }
}

MidiSummary refused(std::string problem) {
  MidiSummary summary;
  summary.problem = std::move(problem);
  return summary;
}

// The header's fields.
struct Header {
  std::uint32_t length;  // bytes after its name and length
  unsigned format;
  unsigned tracks;
  unsigned division;  // ticks a beat, or SMPTE frames a second and ticks a frame
};

// Why the header's fields cannot be played, or "".
std::string header_problem(const Header& header) {
  const unsigned format = header.format;
  const unsigned division = header.division;
  char text[160];
  if (header.length != kHeaderLength) {
    (void)std::snprintf(text, sizeof text, "its header is %lu bytes long, where Csound reads 6",
                        static_cast<unsigned long>(header.length));
    return text;
  }
  if (format == 2) {
    return "it is of type 2 (independent songs, one a track), which Csound does not play";
  }
  if (format > 2) {
    (void)std::snprintf(text, sizeof text, "it is of type %u, not 0 or 1", format);
    return text;
  }
  if (header.tracks == 0) return "it has no tracks";
  if ((division & kSmpte) == 0) return division == 0 ? "its time division is 0 ticks a beat" : "";
  if (frames_a_second(division >> 8U) == 0) {
    (void)std::snprintf(text, sizeof text,
                        "its time division is SMPTE at %u frames a second, which Csound does not "
                        "play (it plays 24, 25, 29.97 and 30)",
                        256 - (division >> 8U));
    return text;
  }
  return (division & 0xFFU) == 0 ? "its time division is SMPTE at 0 ticks a frame" : "";
}

}  // namespace

MidiSummary summarize_midi(const unsigned char* bytes, std::size_t size) {
  if (size < kChunkHeader + kHeaderLength || !std::equal(bytes, bytes + 4, "MThd")) {
    return refused("it does not begin with a MIDI file header (MThd)");
  }
  const Header header{be(bytes + 4, 4), be(bytes + 8, 2), be(bytes + 10, 2), be(bytes + 12, 2)};
  std::string problem = header_problem(header);
  if (!problem.empty()) return refused(std::move(problem));

  const unsigned format = header.format;
  const unsigned tracks = header.tracks;
  const unsigned division = header.division;
  const Tracks read = read_tracks(File{bytes, size}, tracks);
  if (!read.problem.empty()) return refused(read.problem);
  MidiSummary summary;
  summary.valid = true;
  summary.format = format;
  summary.tracks = tracks;
  summary.notes = read.notes;
  if ((division & kSmpte) != 0) {
    const double ticks_a_second = frames_a_second(division >> 8U) * (division & 0xFFU);
    summary.end = static_cast<double>(read.last_tick) / ticks_a_second;
  } else {
    summary.end = seconds_at(read.last_tick, division, read.tempos);
  }
  return summary;
}
