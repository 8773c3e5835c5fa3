// The orchestras of whole banks (dx7sco --orc) in a composer's own piece:
// two banks included in a document of the test's own, notes from its score
// and from a MIDI file, and a voice sounding in a piece as it does in its
// own document. Skipped without csound (see csound_main.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "band_levels.h"
#include "examples/demo_voices.h"
#include "midi_writer.h"
#include "render_helpers.h"
#include "run_helpers.h"
#include "wav_measure.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A bank of lone sines, voice n on an algorithm of its own that has
// operator 1 as a carrier, so that every voice has one clear pitch.
Bytes sine_bank(int first_algorithm) {
  bank_voices voices{};
  for (std::size_t i = 0; i < voices.size(); ++i) {
    voices[i] = quiet_voice(1 + (first_algorithm - 1 + static_cast<int>(i)) % 32);
    op(voices[i], 1).OUTPUT_LEV = 99;
  }
  return make_dump(voices);
}

// A document of the piece's own: its header, the orchestras it includes and
// the lines of its score.
std::string piece(const std::string& header, const std::vector<std::string>& includes,
                  const std::string& orchestra, const std::string& score) {
  std::string text = "<CsoundSynthesizer>\n<CsInstruments>\n" + header;
  for (const std::string& file : includes) text += "#include \"" + file + "\"\n";
  return text + orchestra + "</CsInstruments>\n<CsScore>\n" + score +
         "</CsScore>\n</CsoundSynthesizer>\n";
}

void write_text(const std::string& path, const std::string& text) {
  write_file(path, Bytes(text.begin(), text.end()));
}

// Renders `document` in `dir` to 32-bit float WAV, with `options` before it.
Render render_piece(const std::string& dir, const std::string& document,
                    const std::vector<std::string>& options = {}) {
  write_text(dir + "/piece.csd", document);
  std::vector<std::string> argv = {"csound", "-d", "-f", "-W", "-o", "piece.wav"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("piece.csd");
  const RunResult run = run_program(dir, argv, true);
  Render r;
  r.status = run.status;
  r.log = run.output;
  for (const std::string& line : complaints_in(run.output)) r.complaints.push_back(line);
  if (r.status == 0) r.sound = read_sound(dir + "/piece.wav");
  return r;
}

struct Heard {
  double start, end;  // seconds the key is down
  double hz;
};

// Each note sounds at its pitch while its key is down and is silent soon
// after: these voices release at once.
void expect_notes(const Sound& sound, const std::vector<Heard>& notes) {
  for (const Heard& n : notes) {
    SCOPED_TRACE(n.hz);
    const std::vector<double> held = excerpt(sound, n.start + 0.05, n.end - 0.05);
    EXPECT_NEAR(pitch_error(held, sound.rate, n.hz), 0, 2);
    const double level = tone_amplitude(held, sound.rate, n.hz);
    EXPECT_GT(level, 0.01);
    // The score leaves a quarter second after each note free of onsets.
    const std::vector<double> after = excerpt(sound, n.end + 0.02, n.end + 0.22);
    EXPECT_LT(decibels(tone_amplitude(after, sound.rate, n.hz), level), -60) << "still sounding";
  }
}

TEST(Piece, TwoBanksPlayInAPieceWithItsOwnHeader) {
  TempDir dir;
  write_file(dir / "alpha.syx", sine_bank(32));
  write_file(dir / "2nd bank.syx", sine_bank(5));
  const RunResult run = run_dx7sco(dir.path(), {"--orc", "alpha.syx", "2nd bank.syx"});
  ASSERT_EQ(run.status, 0) << run.output;
  // Overlapping notes of one voice and of voices on other algorithms, from
  // both banks, at several velocities.
  const std::string score =
      "i \"alpha_01\" 0 1 8.09 100\n"
      "i \"alpha_01\" 0.5 1 9.04 127\n"
      "i \"alpha_02\" 0.5 1 8.00 64\n"
      "i \"b2nd_bank_01\" 0.8 1.4 7.07 90\n"
      "i \"b2nd_bank_12\" 0.8 1 9.02 30\n"
      "f0 3\n";
  const Render r = render_piece(dir.path(), piece("sr = 44100\nksmps = 32\nnchnls = 2\n0dbfs = 1\n",
                                                  {"alpha.orc", "2nd bank.orc"}, "", score));
  ASSERT_TRUE(clean(r, "the piece"));
  expect_notes(r.sound, {{0, 1, 440},
                         {0.5, 1.5, 659.255},
                         {0.5, 1.5, 261.626},
                         {0.8, 2.2, 195.998},
                         {0.8, 1.8, 587.330}});
  EXPECT_EQ(read_sound(dir / "piece.wav", 1).samples, r.sound.samples) << "the same on both";
}

// Csound's -j runs instruments on several threads: the voices, which share
// their playing state and the mix, still render the same samples, from a
// score and from MIDI, with controls moving.
TEST(Piece, RendersTheSameSamplesAtAnyNumberOfThreads) {
  TempDir dir;
  write_file(dir / "demo.syx", demo_bank());
  ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "demo.syx"}).status, 0);
  std::string score = "i \"Dx7Control\" 0 1 \"demo_14\" \"pan\" 0 1\n";
  std::vector<MidiEvent> song = {program(0, 16), control(0.5, 1, 100), pitch_bend(0.8, 12000)};
  for (int n = 0; n < 24; ++n) {
    const double at = 0.04 * n;
    char line[64];
    std::snprintf(line, sizeof line, "i \"demo_%02d\" %.2f 0.4 %d.%02d 110\n", 1 + n % 4 * 10, at,
                  7 + n % 3, n % 12);
    score += line;
    song.push_back(note_on(at, 48 + n, 100));
    song.push_back(note_off(at + 0.3, 48 + n));
  }
  write_file(dir / "song.mid", [&song] {
    const std::string bytes = midi_file(song);
    return Bytes(bytes.begin(), bytes.end());
  }());
  const std::string document =
      piece("sr = 48000\nksmps = 16\nnchnls = 2\n0dbfs = 1\n", {"demo.orc"}, "", score + "f0 2\n");
  const Render one = render_piece(dir.path(), document, {"-F", "song.mid"});
  ASSERT_TRUE(clean(one, "-j 1"));
  for (const char* threads : {"2", "4"}) {
    SCOPED_TRACE(threads);
    const Render many = render_piece(dir.path(), document, {"-F", "song.mid", "-j", threads});
    ASSERT_TRUE(clean(many, "-j"));
    EXPECT_EQ(many.sound.samples, one.sound.samples);
    EXPECT_EQ(read_sound(dir / "piece.wav", 1).samples.size(), one.sound.samples.size());
  }
}

TEST(Piece, EveryBankNameGivesAnOrchestraThatPlays) {
  const std::string longest(251, 'n');  // with ".syx", as long as a file name may be
  const struct {
    std::string bank;  // its file
    std::string stem;  // its instruments'
  } cases[] = {
      // The first length whose lines outgrew a fixed buffer.
      {"seventeen_letter_.syx", "seventeen_letter_"},
      {longest + ".syx", longest},
      {"80s (Bank A) - pads.syx", "b80s__Bank_A____pads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bank);
    TempDir dir;
    write_file(dir / c.bank, sine_bank(3));
    const RunResult run = run_dx7sco(dir.path(), {"--orc", c.bank});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "");
    // Included under a short name: Csound's #include cannot open a file of
    // a name near the longest.
    const std::string file = c.bank.substr(0, c.bank.size() - 4) + ".orc";
    const std::string orchestra = read_file(dir / file);
    // Its opening comment includes it by its file's name.
    EXPECT_NE(orchestra.find(";   #include \"" + file + "\"\n"), std::string::npos);
    write_text(dir / "included.orc", orchestra);
    const Render r = render_piece(
        dir.path(), piece("sr = 48000\nksmps = 64\nnchnls = 1\n0dbfs = 1\n", {"included.orc"}, "",
                          "i \"" + c.stem + "_01\" 0 0.5 8.09 100\ni \"" + c.stem +
                              "_32\" 0.75 0.5 8.00 100\nf0 1.5\n"));
    ASSERT_TRUE(clean(r, "the piece"));
    expect_notes(r.sound, {{0, 0.5, 440}, {0.75, 1.25, 261.626}});
  }
}

// A standard MIDI file of one track, 480 ticks a beat at 120 beats a
// minute: `notes` as key, start and end in ticks.
Bytes midi_file(const std::vector<std::array<int, 3>>& notes) {
  struct Event {
    int tick;
    std::uint8_t status, key, velocity;
  };
  std::vector<Event> events;
  for (const auto& [key, on, off] : notes) {
    events.push_back({on, 0x90, static_cast<std::uint8_t>(key), 100});
    events.push_back({off, 0x80, static_cast<std::uint8_t>(key), 0});
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick < b.tick; });
  Bytes track;
  const auto delta = [&track](int ticks) {  // a variable-length quantity
    Bytes bytes = {static_cast<unsigned char>(ticks & 0x7F)};
    while ((ticks >>= 7) != 0) {
      bytes.insert(bytes.begin(), static_cast<unsigned char>((ticks & 0x7F) | 0x80));
    }
    track.insert(track.end(), bytes.begin(), bytes.end());
  };
  int now = 0;
  for (const Event& e : events) {
    delta(e.tick - now);
    now = e.tick;
    track.insert(track.end(), {e.status, e.key, e.velocity});
  }
  delta(0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});                          // end of track
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};  // format 0, 480 ticks
  const std::size_t size = track.size();
  file.insert(file.end(),
              {'M', 'T', 'r', 'k', static_cast<unsigned char>(size >> 24),
               static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 8),
               static_cast<unsigned char>(size)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

TEST(Piece, PlaysFromAMidiFile) {
  TempDir dir;
  write_file(dir / "alpha.syx", sine_bank(32));
  ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "alpha.syx"}).status, 0);
  // Middle C for a quarter second, then A for half a second; 960 ticks a second.
  write_file(dir / "song.mid", midi_file({{60, 0, 240}, {69, 480, 960}}));
  const Render r = render_piece(dir.path(),
                                piece("sr = 48000\nksmps = 64\nnchnls = 1\n0dbfs = 1\n",
                                      {"alpha.orc"}, "massign 1, \"alpha_01\"\n", "f0 1.5\n"),
                                {"-F", "song.mid"});
  ASSERT_TRUE(clean(r, "the MIDI file"));
  expect_notes(r.sound, {{0, 0.25, 261.626}, {0.5, 1.0, 440}});
}

// One note of `voice`, key down 3 s, as its own document plays it and as its
// instrument plays it in pieces of other settings: the band-level distance
// between them.
TEST(Piece, AVoiceSoundsInAPieceAsInItsOwnDocument) {
  const bank_voices demo = demo_voices();
  TempDir dir;
  write_file(dir / "demo.syx", demo_bank());
  ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "demo.syx"}).status, 0);
  const struct {
    const char* header;
  } kSettings[] = {
      {"sr = 48000\nksmps = 64\nnchnls = 1\n0dbfs = 1\n"},
      {"sr = 44100\nksmps = 1\nnchnls = 2\n0dbfs = 1\n"},
      {"sr = 96000\nksmps = 10\nnchnls = 1\n0dbfs = 32768\n"},
      // two control periods a block, on two sides
      {"sr = 48000\nksmps = 128\nnchnls = 2\n0dbfs = 1\n"},
      // Blocks far longer than a step of the voice's controls; the last,
      // a prime number of samples, divides only into single samples.
      {"sr = 48000\nksmps = 4096\nnchnls = 1\n0dbfs = 1\n"},
      {"sr = 44100\nksmps = 1000\nnchnls = 1\n0dbfs = 1\n"},
      {"sr = 48000\nksmps = 4093\nnchnls = 1\n0dbfs = 1\n"},
  };
  // Piano, brass, organ, pad, and a wind made of feedback noise: each in a
  // folder of its own, rendered side by side.
  const std::string orchestra = read_file(dir / "demo.orc");
  // Written before the threads start: a document is written from the
  // converter's current voice, which each would set.
  constexpr std::size_t kVoices[] = {0U, 12U, 18U, 26U, 30U};
  std::map<std::size_t, std::string> documents;
  for (const std::size_t voice : kVoices) {
    documents[voice] = document_for(demo[voice], {{0, 3, 8.00, 100}});
  }
  auto sounds_as_in_its_document = [&](std::size_t voice) {
    SCOPED_TRACE(std::string(demo[voice].name, kNameSize));
    const std::string at = dir / ("voice" + std::to_string(voice + 1));
    ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
    write_text(at + "/demo.orc", orchestra);
    const std::vector<Render> own = render_all({{documents.at(voice), 0, ""}});
    ASSERT_TRUE(clean(own[0], "its document"));
    const std::vector<float> own_samples(own[0].sound.samples.begin(), own[0].sound.samples.end());
    const std::vector<double> expected = band_levels(own_samples, own[0].sound.rate);
    char name[16];
    std::snprintf(name, sizeof name, "demo_%02zu", voice + 1);
    for (const auto& setting : kSettings) {
      SCOPED_TRACE(setting.header);
      const Render r =
          render_piece(at, piece(setting.header, {"demo.orc"}, "",
                                 "i \"" + std::string(name) + "\" 0 3 8.00 100\nf0 5\n"));
      ASSERT_TRUE(clean(r, "the piece"));
      std::vector<float> samples(r.sound.samples.begin(), r.sound.samples.end());
      EXPECT_LT(band_distance(expected, band_levels(samples, r.sound.rate)), 0.5);
    }
  };
  side_by_side(std::size(kVoices), [&](std::size_t i) { sounds_as_in_its_document(kVoices[i]); });
}

}  // namespace
