// The native engine (the plugin libdx7opcodes) and the pure-Csound engine of
// dx7.udo are one instrument: the same orchestras render the same samples
// through either, from the demo bank's test phrases and from a piece of
// score notes, ties and a MIDI song with controllers, at several ksmps and
// sample rates. Skipped without csound (see csound_main.cpp).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "examples/demo_voices.h"
#include "midi_writer.h"
#include "run_helpers.h"
#include "wav_measure.h"

#ifndef DX7SCO_PLUGIN
#error "DX7SCO_PLUGIN is set by the build"
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// The two engines may differ by this much of full scale: the rounding of
// a different order of the same sums.
constexpr double kTwins = 1e-6;

struct Rendered {
  int status = -1;
  std::string log;
  Sound sound;  // the left channel, or the only one
  Sound right;  // the right channel of a stereo render, else empty
};

int channels_of(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr || sf_close(file) != 0) return 0;
  return info.channels;
}

// Renders `document` (a file in `dir`) to `output` through the native
// engine or the pure one, with `options` after the usual ones.
Rendered render(const std::string& dir, const std::string& document, const std::string& output,
                bool native, const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv = {"csound", "-d", "-f", "-W", "-o", output};
  if (native) argv.push_back(std::string("--opcode-lib=") + DX7SCO_PLUGIN);
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(document);
  const RunResult run = run_program(dir, argv, true);
  Rendered r{run.status, run.output, {}, {}};
  if (r.status != 0) return r;
  const std::string path = dir + "/" + output;
  r.sound = read_sound(path);
  if (channels_of(path) > 1) r.right = read_sound(path, 1);
  return r;
}

double largest_difference(const Sound& a, const Sound& b) {
  double largest = 0;
  for (std::size_t i = 0; i < std::min(a.samples.size(), b.samples.size()); ++i) {
    largest = std::max(largest, std::fabs(a.samples[i] - b.samples[i]));
  }
  return largest;
}

// Renders `document` both ways and compares them.
void expect_twins(const std::string& dir, const std::string& document,
                  const std::vector<std::string>& options, const std::string& stem) {
  const Rendered pure = render(dir, document, stem + "-pure.wav", false, options);
  const Rendered native = render(dir, document, stem + "-native.wav", true, options);
  ASSERT_EQ(pure.status, 0) << pure.log;
  ASSERT_EQ(native.status, 0) << native.log;
  ASSERT_EQ(native.sound.samples.size(), pure.sound.samples.size());
  EXPECT_GT(peak(pure.sound.samples), 0.01) << "something sounds";
  EXPECT_LE(largest_difference(native.sound, pure.sound), kTwins);
  ASSERT_EQ(native.right.samples.size(), pure.right.samples.size());
  EXPECT_LE(largest_difference(native.right, pure.right), kTwins) << "the right channel";
}

TEST(Engine, EveryDemoVoiceRendersItsPhraseTheSameThroughBothEngines) {
  TempDir dir;
  write_file(dir / "demo.syx", demo_bank());
  ASSERT_EQ(run_dx7sco(dir.path(), {"--csd", "demo.syx"}).status, 0);
  std::vector<std::string> documents;
  for (const auto& [name, text] : list_dir(dir.path())) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csd") == 0) documents.push_back(name);
  }
  ASSERT_EQ(documents.size(), 32U);
  side_by_side(documents.size(), [&](std::size_t i) {
    SCOPED_TRACE(documents[i]);
    expect_twins(dir.path(), documents[i], {}, documents[i]);
  });
}

// A piece of the demo bank's orchestra: score notes of voices with and
// without feedback and with the loops of algorithms 4 and 6, a tie, score
// controls and routes, and a MIDI song of chords with the pitch bend, the
// mod wheel, the foot and breath controllers, aftertouch, the sustain
// pedal, the channel's volume, expression and pan, and a program change; `functions` sets the
// function settings after the orchestra, and `ending` ends the score.
std::string piece(int rate, int ksmps, const std::string& functions, const std::string& ending) {
  std::string score =
      "i \"Dx7Control\" 0 1 \"demo_02\" \"wheel\" 0 90\n"
      "i \"Dx7Control\" 0 0 \"demo_04\" \"pan\" 0.2\n"  // the mix's route
      "i \"Dx7Control\" 0 0.5 \"demo_12\" \"volume\" 1 0.4\n"
      "i \"Dx7Control\" 0 0 \"demo_02\" \"send\" 0.3\n"
      "i \"demo_02\" 0 0.6 8.00 100\n"
      "i \"demo_04\" 0.1 0.5 7.07 90\n"   // algorithm 6's loop
      "i \"demo_12\" 0.2 0.5 8.04 127\n"  // algorithm 4's loop
      "i 117.1 0.3 -1 8.09 80\n"          // a tie: one note moving to another key
      "i 117.1 0.6 0.3 9.02 60\n" +
      ending;
  char header[96];
  std::snprintf(header, sizeof header, "sr = %d\nksmps = %d\nnchnls = 2\n0dbfs = 1\n", rate, ksmps);
  return std::string("<CsoundSynthesizer>\n<CsInstruments>\n") + header +
         "#include \"demo.orc\"\n" + functions + "</CsInstruments>\n<CsScore>\n" + score +
         "</CsScore>\n</CsoundSynthesizer>\n";
}

std::string song() {
  std::vector<MidiEvent> events = {
      program(0, 5), control(0, 64, 127), pressure(0.2, 90), pitch_bend(0.3, 12000),
      control(0.4, 1, 100), control(0.7, 64, 0), control(0, 7, 100), control(0.1, 10, 20),
      control(0.25, 11, 90), control(0.15, 4, 70), control(0.35, 2, 110),
      // a second channel plays the strings, whose pitch and amplitude
      // follow the LFO as the controllers assign it
      program(0, 16, 1), control(0.15, 4, 70, 1), control(0.35, 2, 110, 1), control(0.2, 1, 127, 1),
      pressure(0.3, 60, 1), note_on(0.05, 62, 90, 1), note_off(0.9, 62, 1)};
  for (int n = 0; n < 8; ++n) {
    events.push_back(note_on(0.05 * n, 48 + 3 * n, 60 + 8 * n));
    events.push_back(note_off(0.5 + 0.03 * n, 48 + 3 * n));
  }
  return midi_file(events);
}

TEST(Engine, APieceRendersTheSameThroughBothEnginesAtAnyRateAndKsmps) {
  TempDir dir;
  write_file(dir / "demo.syx", demo_bank());
  ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "demo.syx"}).status, 0);
  const std::string midi = song();
  write_file(dir / "song.mid", Bytes(midi.begin(), midi.end()));
  struct Setting {
    int rate;
    int ksmps;
    const char* functions;
    const char* ending = "f0 1.2\n";
  };
  const std::vector<Setting> settings = {
      {48000, 64, ""},  // the engine's own rate and step
      {48000, 16, ""},  // steps of several periods
      {48000, 1, ""},   // a period a sample
      // periods longer than a step, at another rate, the limit's gain at work
      {44100, 100, "giDx7Ceiling = 0.05\n"},
      {96000, 64, ""},  // the feedback loops read between at twice their rate
      // mono mode, legato, gliding between keys, to the end of the song (a
      // note in mono mode lasts until it has died away: past the f0 of a
      // score, until Csound's own end for it, an hour on)
      {48000, 64, "giDx7Mono = 1\ngiDx7PortaTime = 50\n", "i \"Dx7EndOfSong\" 0.8 600\n"},
      // the portamento of chords, in semitones; a bend in steps, and the
      // foot and breath controllers assigned
      {44100, 16,
       "giDx7PortaTime = 80\ngiDx7Glissando = 1\ngiDx7BendStep = 1\ngiDx7FootAssign = 7\n"
       "giDx7BreathRange = 60\ngiDx7BreathAssign = 6\n"},
  };
  side_by_side(settings.size(), [&](std::size_t i) {
    const Setting& s = settings[i];
    const std::string name =
        "piece" + std::to_string(i) + "-" + std::to_string(s.rate) + "-" + std::to_string(s.ksmps);
    SCOPED_TRACE(name);
    const std::string document = piece(s.rate, s.ksmps, s.functions, s.ending);
    write_file(dir / (name + ".csd"), Bytes(document.begin(), document.end()));
    expect_twins(dir.path(), name + ".csd", {"-F", "song.mid"}, name);
  });
}

// A piece can tell which engine plays, and the macro DX7SCO_PURE makes the
// pure engine play even where the native one is loaded.
TEST(Engine, APieceKnowsWhichEnginePlaysAndMayAskForThePureOne) {
  TempDir dir;
  write_file(dir / "demo.syx", demo_bank());
  ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "demo.syx"}).status, 0);
  const std::string document =
      "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 64\nnchnls = 2\n0dbfs = 1\n"
      "#include \"demo.orc\"\ninstr 1\n  prints \"engine %d\\n\", giDx7Native\nendin\n"
      "</CsInstruments>\n<CsScore>\ni 1 0 0\ni \"demo_12\" 0 0.5 8.00 100\n</CsScore>\n"
      "</CsoundSynthesizer>\n";
  write_file(dir / "which.csd", Bytes(document.begin(), document.end()));
  const Rendered pure = render(dir.path(), "which.csd", "pure.wav", false);
  ASSERT_EQ(pure.status, 0) << pure.log;
  EXPECT_NE(pure.log.find("engine 0"), std::string::npos) << pure.log;
  const struct {
    std::vector<std::string> options;
    const char* engine;
    const char* what;
  } cases[] = {
      {{}, "engine 1", "the plugin loaded"},
      {{"--omacro:DX7SCO_PURE=1"}, "engine 0", "the plugin loaded, the pure engine asked for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Rendered r = render(dir.path(), "which.csd", "loaded.wav", true, c.options);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find(c.engine), std::string::npos) << r.log;
    EXPECT_LE(largest_difference(r.sound, pure.sound), kTwins);
  }
}

}  // namespace
