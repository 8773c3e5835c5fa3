// The MIDI reader over files written by support/midi_writer.h (120 beats a
// minute, 480 ticks a beat), and over those files with their header
// changed, tracks added or bytes cut: a row a kind of file.
#include "midi/midi_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "midi_writer.h"

namespace {

constexpr std::size_t kHeaderChunk = 14;  // MThd, its length, its six bytes

// A meta event: FF, its type, its length, its bytes.
MidiEvent meta(double s, std::uint8_t type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes(3 + data.size());
  bytes[0] = 0xFF;
  bytes[1] = type;
  bytes[2] = static_cast<std::uint8_t>(data.size());
  std::copy(data.begin(), data.end(), bytes.begin() + 3);
  return {s, bytes};
}
// Tempo from `s` on, in microseconds a beat.
MidiEvent tempo(double s, unsigned microseconds) {
  return meta(
      s, 0x51,
      {static_cast<std::uint8_t>(microseconds >> 16u),
       static_cast<std::uint8_t>(microseconds >> 8u), static_cast<std::uint8_t>(microseconds)});
}
// Bytes written as they are after the delta time: a running-status note,
// or damage.
MidiEvent raw(double s, std::vector<std::uint8_t> bytes) {
  return {s, std::move(bytes)};
}

// The track chunks of `file`, without its header.
std::string tracks_of(const std::string& file) {
  return file.substr(kHeaderChunk);
}

// A header of `format`, `tracks` and `division` before `chunks`.
std::string with_header(unsigned format, unsigned tracks, unsigned division,
                        const std::string& chunks) {
  // The explicit 8 keeps the zero bytes, at which a plain C string would end.
  std::string file("MThd\0\0\0\x06", 8);
  // Each field is 16 bits, high byte first, as 480 becomes 01 E0. With the 8 bytes above, that
  // makes the 14 that tracks_of cuts off.
  for (const unsigned value : {format, tracks, division}) {
    file += static_cast<char>(value >> 8u);
    file += static_cast<char>(value & 0xFFu);
  }
  return file + chunks;
}

MidiSummary read(const std::string& file) {
  return summarize_midi(reinterpret_cast<const unsigned char*>(file.data()), file.size());
}

const std::string kTwoNotes =
    midi_file({note_on(0, 60, 100), note_off(1, 60), note_on(1, 64, 90), note_off(2.5, 64)});

// Expected ends follow from the writer's 960 ticks a second. With the tempo change at 1 s, the
// last 960 ticks are two beats of 0.25 s, so the end is 1 + 0.5 = 1.5 s. In the type 1 file the
// change comes after 480 ticks, and the 480 left are one beat of 1 s: 0.5 + 1 = 1.5 s. In the
// running-status row, {62, 100} counts as a second note, while {64, 0} has velocity 0 and does
// not.
TEST(MidiFile, CountsTheNotesAndTimesTheLastEvent) {
  const struct {
    std::string file;
    std::size_t notes;
    double end;  // s
    const char* what;
  } cases[] = {
      {kTwoNotes, 2, 2.5, "two notes at the default tempo"},
      {midi_file({note_on(0, 60, 100), note_on(0.5, 60, 0), note_off(3, 61)}), 1, 3,
       "a note-on of velocity 0 ends a note"},
      {midi_file({note_on(0, 60, 1, 9), control(0.25, 64, 127, 3), pitch_bend(0.5, 0, 15),
                  program(0.75, 5, 2), pressure(1, 64, 1), note_off(2, 60, 9)}),
       1, 2, "every channel and kind of channel message"},
      {midi_file({note_on(0, 60, 100), raw(0.5, {62, 100}), raw(1, {64, 0}), note_off(2, 60)}), 2,
       2, "running status: a status byte carried over to the next events"},
      {midi_file({tempo(0, 1000000), note_on(0, 60, 100), note_off(1, 60)}), 1, 2,
       "60 beats a minute from the start: a tick takes twice as long"},
      {midi_file({note_on(0, 60, 100), tempo(1, 250000), note_off(2, 60)}), 1, 1.5,
       "240 beats a minute from 1 s on"},
      {midi_file({meta(0, 0x03, {'P', 'i', 'a', 'n', 'o'}), note_on(0, 60, 100),
                  raw(0.5, {0xF0, 3, 0x43, 0x10, 0xF7}), note_off(1, 60)}),
       1, 1, "a track name and a sysex between the notes"},
      {midi_file({}), 0, 0, "no events but the end of the track"},
      // 25 frames a second of 40 ticks: 1000 ticks a second, the writer's
      // 960 ticks a second read as 0.96 s.
      {with_header(0, 1, 0xE728, tracks_of(midi_file({note_on(0, 60, 100), note_off(1, 60)}))), 1,
       0.96, "SMPTE time: 25 frames a second"},
      {with_header(1, 2, 480,
                   tracks_of(midi_file({tempo(0.5, 1000000)})) +
                       tracks_of(midi_file({note_on(0, 60, 100), note_off(1, 60)}))),
       1, 1.5, "type 1: the first track's tempo applies to the second"},
      {midi_file({note_on(0, 60, 100), raw(0.5, {0xF1, 0}), note_off(1, 60)}), 1, 1,
       "a system common message (a time code quarter frame) between the notes"},
  };
  // EXPECT rather than ASSERT lets the later rows run after one fails, and `what` tells which row
  // it was.
  for (const auto& c : cases) {
    const MidiSummary summary = read(c.file);
    EXPECT_TRUE(summary.valid) << c.what << ": " << summary.problem;
    EXPECT_EQ(summary.notes, c.notes) << c.what;
    // The end is a sum of floating-point seconds, and 0.96 has no exact binary form, hence the
    // tolerance.
    EXPECT_NEAR(summary.end, c.end, 1e-9) << c.what;
  }
}

// Byte numbers count from the start of the file. The header takes 14 bytes and a track chunk's
// name and length 8, so the first event is at 22. The number points at an event's start, delta
// time included: a first note-on takes 4 bytes, so the event with the bad data byte is reported at
// 26, not at that byte.
TEST(MidiFile, RefusesWhatIsNotAFileItCanPlayAndSaysWhy) {
  // One well-formed track, so that a row which changes only the header can fail only for its
  // header.
  const std::string track = tracks_of(kTwoNotes);
  const struct {
    std::string file;
    const char* problem;
  } cases[] = {
      {"", "it does not begin with a MIDI file header (MThd)"},
      {"RIFF" + kTwoNotes.substr(4), "it does not begin with a MIDI file header (MThd)"},
      {kTwoNotes.substr(0, 13), "it does not begin with a MIDI file header (MThd)"},
      {"MThd" + std::string("\0\0\0\x05", 4) + kTwoNotes.substr(8),
       "its header is 5 bytes long, where Csound reads 6"},
      {"MThd" + std::string("\x7f\0\0\0", 4) + kTwoNotes.substr(8),
       "its header is 2130706432 bytes long, where Csound reads 6"},
      {with_header(2, 1, 480, track),
       "it is of type 2 (independent songs, one a track), which Csound does not play"},
      {with_header(3, 1, 480, track), "it is of type 3, not 0 or 1"},
      {with_header(0, 0, 480, track), "it has no tracks"},
      {with_header(0, 1, 0, track), "its time division is 0 ticks a beat"},
      {with_header(0, 1, 0xE700, track), "its time division is SMPTE at 0 ticks a frame"},
      {with_header(1, 2, 480, track), "it has fewer tracks than its header says"},
      {kTwoNotes.substr(0, kTwoNotes.size() - 1), "track 1 runs past the end of the file"},
      {midi_file({raw(0, {60, 100})}), "track 1 holds data with no status before it (byte 22)"},
      {midi_file({note_on(0, 60, 100), raw(0.5, {0x90, 0x80, 1})}),
       "track 1 holds a data byte of 128 or more (byte 26)"},
      {midi_file({tempo(0, 0), note_on(0, 60, 100), note_off(1, 60)}),
       "track 1 holds a tempo of 0 or of more than 2^31 - 1 microseconds a beat (byte 22)"},
      {with_header(1, 1, 480, "XTRA" + std::string("\0\0\0\x02zz", 6) + tracks_of(kTwoNotes)),
       "where track 1 should begin (byte 14), it holds a chunk of another kind"},
      {midi_file({raw(0, {0xFF, 0x01, 0x10, 'a'})}),
       "track 1 holds an event cut short by the track's end (byte 22)"},
  };
  for (const auto& c : cases) {
    const MidiSummary summary = read(c.file);
    EXPECT_FALSE(summary.valid) << c.problem;
    // The whole text is compared, so rewording a message in the reader means changing its row
    // here.
    EXPECT_EQ(summary.problem, c.problem);
  }
}

}  // namespace
