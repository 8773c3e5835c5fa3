// Voices played from MIDI files: a bank's orchestra (dx7sco --orc) in a
// piece of the test's own, played with csound -F, and dx7sco --midi. Each
// controller and function setting by its effect, the 16 notes, mono and
// portamento, program changes, and --midi's end and refusals. Skipped
// without csound (see csound_main.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "examples/demo_voices.h"
#include "midi/midi_file.h"
#include "midi_writer.h"
#include "render_helpers.h"
#include "run_helpers.h"
#include "wav_measure.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr double kA4 = 440;  // Hz, MIDI key 69

double key_hz(double key) {
  return kA4 * std::pow(2.0, (key - 69) / 12);
}

double cents(double hz, double reference) {
  return 1200 * std::log2(hz / reference);
}

// A lone sine at the key's pitch, full output, that sounds at once and
// stops at once when released.
voice_fields sine_voice() {
  voice_fields v = quiet_voice(32);
  op(v, 1).OUTPUT_LEV = 99;
  return v;
}

Bytes bank_of(const voice_fields& first, const voice_fields& second = sine_voice()) {
  bank_voices voices{};
  for (voice_fields& v : voices) v = sine_voice();
  voices[0] = first;
  voices[1] = second;
  return make_dump(voices);
}

void write_text(const std::string& path, const std::string& text) {
  write_file(path, Bytes(text.begin(), text.end()));
}

// Csound playing the piece `piece` in `dir` with the MIDI file `midi` there,
// into the 32-bit float WAV `wav`; the piece's score bounds its length, and
// a file size limit a render that would outlast it.
RunResult play_midi(const std::string& dir, const std::string& midi, const std::string& piece,
                    const std::string& wav) {
  constexpr rlim_t kLongest = 64 << 20;  // bytes: a minute of sound and more
  return run_program(dir, {"csound", "-d", "-m0", "-f", "-W", "-o", wav, "-F", midi, piece}, true,
                     kLongest);
}

// `events` played for `seconds` by the first voice of `bank`'s orchestra,
// in a piece at 48 kHz whose orchestra section sets `settings` after the
// #include.
Render perform(const Bytes& bank, const std::string& settings, const std::vector<MidiEvent>& events,
               double seconds) {
  TempDir dir;
  write_file(dir / "bank.syx", bank);
  const RunResult converted = run_dx7sco(dir.path(), {"--orc", "bank.syx"});
  if (converted.status != 0) ADD_FAILURE() << converted.output << converted.errors;
  write_text(dir / "song.mid", midi_file(events));
  write_text(dir / "piece.csd",
             "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 64\nnchnls = 1\n"
             "0dbfs = 1\n#include \"bank.orc\"\n" +
                 settings + "\nmassign 0, \"bank_01\"\n</CsInstruments>\n<CsScore>\nf0 " +
                 std::to_string(seconds) + "\n</CsScore>\n</CsoundSynthesizer>\n");
  const RunResult run = play_midi(dir.path(), "song.mid", "piece.csd", "piece.wav");
  Render r;
  r.status = run.status;
  r.log = run.output;
  r.complaints = complaints_in(run.output);
  if (r.status == 0) r.sound = read_sound(dir / "piece.wav");
  return r;
}

// The tone's frequency from `from` to `to` s, and its level.
double frequency(const Sound& s, double from, double to) {
  return zero_crossing_frequency(excerpt(s, from, to), s.rate);
}
double frequency(const Render& r, double from, double to) {
  return frequency(r.sound, from, to);
}
double level(const Sound& s, double from, double to) {
  return rms(excerpt(s, from, to));
}
double level(const Render& r, double from, double to) {
  return level(r.sound, from, to);
}
// The amplitude of key `key`'s frequency from `from` to `to` s.
double key_amplitude(const Render& r, double key, double from, double to) {
  return tone_amplitude(excerpt(r.sound, from, to), r.sound.rate, key_hz(key));
}

TEST(Playing, ThePitchBendMovesEveryNoteByItsRangeAndStep) {
  const struct {
    std::string settings;
    int bend;  // 0..16383, 8192 the centre
    double semitones;
    bool warns;
  } cases[] = {
      {"", 16383, 2 * 8191.0 / 8192, false},           // the default range, 2
      {"giDx7BendRange = 12", 0, -12, false},          // all the way down
      {"giDx7BendRange = 12", 8192 + 4096, 6, false},  // half way up
      {"giDx7BendRange = 20", 8192 + 4096, 6, true},   // limited to 12, with a warning
      {"giDx7BendRange = 12\ngiDx7BendStep = 1", 8192 + 2148, 3, false},  // 3.15 in semitones
      {"giDx7BendStep = 3", 8192 + 4796, 6, false},  // steps of 3 whatever the range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings + " bend " + std::to_string(c.bend));
    const Render r =
        perform(bank_of(sine_voice()), c.settings,
                {pitch_bend(0, c.bend), note_on(0.05, 69, 100), note_off(0.5, 69)}, 0.6);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.complaints.size(), c.warns ? 1U : 0U) << r.log;
    EXPECT_NEAR(cents(frequency(r, 0.1, 0.45), kA4), 100 * c.semitones, 1);
  }
}

TEST(Playing, ControllersAddVibratoAsDeepAsThePitchSensitivitySays) {
  // A controller at 127 and range 99 gives a depth of 125: 125 * 33 / 2^15
  // octaves either way with PMS 3.
  const double full = 1200 * 125.0 * 33 / 32768;
  const struct {
    int sensitivity;  // PMS 0..7
    std::string settings;
    MidiEvent control;
    double cents;  // the vibrato's depth either way
  } cases[] = {
      {3, "", control(0, 1, 127), full},  // the wheel, assigned to pitch
      {0, "", control(0, 1, 127), 0},     // a voice without pitch sensitivity
      {3, "giDx7PressureAssign = 1", pressure(0, 100), 1200 * 99.0 * 33 / 32768},  // aftertouch
      // Aftertouch never sent: Csound starts a channel's at 127, a DX7 at 0.
      {3, "giDx7PressureAssign = 1", control(0, 1, 0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("PMS " + std::to_string(c.sensitivity) + " " + c.settings);
    voice_fields v = sine_voice();
    v.global.LFO_SPEED = 35;  // about 5 Hz
    v.global.LF_PT_MOD_SNS = static_cast<std::uint8_t>(c.sensitivity);
    const Render r = perform(bank_of(v), c.settings,
                             {c.control, note_on(0.05, 69, 100), note_off(1.4, 69)}, 1.5);
    ASSERT_TRUE(clean(r, "the controller"));
    double low = 1e9;
    double high = 0;
    for (const double hz : cycle_frequencies(excerpt(r.sound, 0.3, 1.3), r.sound.rate)) {
      low = std::min(low, hz);
      high = std::max(high, hz);
    }
    EXPECT_NEAR(cents(high, kA4), c.cents, 6 + c.cents * 0.05);
    EXPECT_NEAR(-cents(low, kA4), c.cents, 6 + c.cents * 0.05);
  }
}

// The instrument's one LFO restarts when a key goes down while none is
// held, and every note still sounding follows it, a released one too, or
// one whose key was let go under the sustain pedal.
TEST(Playing, TheLfoRestartsForTheNotesStillSounding) {
  voice_fields v = sine_voice();
  v.global.LFO_SPEED = 35;  // about 5 Hz
  v.global.LF_PT_MOD_DEP = 50;
  v.global.WAVE = 3;  // square: the pitch is up or down
  v.global.SYNC = 1;
  op(v, 1).OP_EG_R4 = 30;     // a long release
  op(v, 1).KEY_VEL_SENS = 7;  // velocity 1 is barely heard
  // The first key is up by 0.3 s and rings on; the second, 2 octaves up
  // and barely heard, restarts the LFO at 0.32 s, half a period out of step.
  for (const int pedal : {0, 127}) {
    SCOPED_TRACE(pedal);
    const Render r = perform(bank_of(v), "",
                             {control(0, 64, pedal), note_on(0.05, 69, 127), note_off(0.3, 69),
                              note_on(0.32, 93, 1), note_off(0.8, 93)},
                             0.9);
    ASSERT_TRUE(clean(r, "two notes"));
    const double started = cents(frequency(r, 0.06, 0.1), kA4);
    const double restarted = cents(frequency(r, 0.33, 0.37), kA4);
    EXPECT_GT(std::abs(started), 20) << "the square LFO moves the pitch";
    EXPECT_NEAR(restarted, started, 3);
  }
}

TEST(Playing, AnEgBiasControllerSilencesAnAmplitudeSensitiveOperatorUntilItMoves) {
  voice_fields v = sine_voice();
  op(v, 1).AMP_MOD_SENS = 3;
  const std::string breath_bias = "giDx7BreathAssign = 4";
  const Render closed =
      perform(bank_of(v), breath_bias, {note_on(0.05, 69, 100), note_off(0.5, 69)}, 0.6);
  const Render open = perform(bank_of(v), breath_bias,
                              {control(0, 2, 127), note_on(0.05, 69, 100), note_off(0.5, 69)}, 0.6);
  const Render unassigned =
      perform(bank_of(v), "", {note_on(0.05, 69, 100), note_off(0.5, 69)}, 0.6);
  ASSERT_TRUE(clean(closed, "breath 0") && clean(open, "breath 127") && clean(unassigned, "none"));
  const double free = level(unassigned, 0.1, 0.45);
  EXPECT_LT(decibels(level(closed, 0.1, 0.45), free), -60);
  EXPECT_NEAR(decibels(level(open, 0.1, 0.45), free), 0, 0.5);
}

TEST(Playing, TheSustainPedalHoldsReleasedNotesUntilItGoesUp) {
  const std::vector<MidiEvent> pedalled = {control(0, 64, 127), note_on(0.05, 69, 100),
                                           note_off(0.2, 69), control(0.6, 64, 0)};
  const Render held = perform(bank_of(sine_voice()), "", pedalled, 0.8);
  const Render free =
      perform(bank_of(sine_voice()), "", {note_on(0.05, 69, 100), note_off(0.2, 69)}, 0.8);
  // A DX7 holds from 64 on (Csound's own pedal from 1 on).
  const Render half = perform(
      bank_of(sine_voice()), "",
      {control(0, 64, 40), note_on(0.05, 69, 100), note_off(0.2, 69), control(0.6, 64, 0)}, 0.8);
  ASSERT_TRUE(clean(held, "pedal") && clean(free, "no pedal") && clean(half, "pedal at 40"));
  EXPECT_NEAR(decibels(level(held, 0.3, 0.55), level(held, 0.1, 0.18)), 0, 0.5);
  EXPECT_LT(level(held, 0.65, 0.8), 1e-4) << "released with the pedal";
  EXPECT_LT(level(free, 0.3, 0.55), 1e-4);
  EXPECT_LT(level(half, 0.3, 0.55), 1e-4) << "a pedal below 64 holds nothing";
}

// A key's note-offs end its notes in the order they began, whether a
// note-off comes before or after the next note-on at the same moment.
TEST(Playing, AKeyStruckAgainSoundsEachNote) {
  const auto restruck = [](bool off_first, bool by_velocity_0) {
    std::vector<MidiEvent> events = {note_on(0.05, 69, 100)};
    for (double at : {0.3, 0.55, 0.8}) {
      const MidiEvent off = by_velocity_0 ? note_on(at, 69, 0) : note_off(at, 69);
      if (off_first) events.push_back(off);
      events.push_back(note_on(at, 69, 100));
      if (!off_first) events.push_back(off);
    }
    events.push_back(note_off(1.05, 69));
    return events;
  };
  const struct {
    const char* name;
    std::vector<MidiEvent> events;
  } cases[] = {
      {"note-off first", restruck(true, false)},
      {"note-on first", restruck(false, false)},
      {"velocity 0 first", restruck(true, true)},
      // the second of two overlapping notes outlasts the first's note-off
      {"overlapping",
       {note_on(0.05, 69, 100), note_on(0.55, 69, 100), note_off(0.8, 69), note_off(1.05, 69)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Render r = perform(bank_of(sine_voice()), "", c.events, 1.2);
    ASSERT_TRUE(clean(r, c.name));
    const double first = level(r, 0.1, 0.25);
    EXPECT_GT(first, 0.01);
    EXPECT_NEAR(decibels(level(r, 0.85, 1.0), first), 0, 1) << "the last note sounds";
    EXPECT_LT(level(r, 1.1, 1.2), 1e-4) << "and ends at its note-off";
  }
}

// A channel's volume (CC 7) and expression (CC 11) scale its notes as
// General MIDI players read them: 40 log10(value / 127) dB each.
TEST(Playing, ChannelVolumeAndExpressionScaleItsNotes) {
  const auto gm_db = [](int value) { return 40 * std::log10(value / 127.0); };
  const struct {
    std::vector<MidiEvent> controls;
    double db;
  } cases[] = {
      {{control(0, 7, 64)}, gm_db(64)},
      {{control(0, 11, 64)}, gm_db(64)},
      {{control(0, 7, 100), control(0, 11, 90)}, gm_db(100) + gm_db(90)},
      {{control(0, 7, 0)}, -200},  // silent
  };
  const Render full =
      perform(bank_of(sine_voice()), "", {note_on(0.05, 69, 100), note_off(0.5, 69)}, 0.6);
  ASSERT_TRUE(clean(full, "no controller"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    std::vector<MidiEvent> events = c.controls;
    events.push_back(note_on(0.05, 69, 100));
    events.push_back(note_off(0.5, 69));
    const Render r = perform(bank_of(sine_voice()), "", events, 0.6);
    ASSERT_TRUE(clean(r, "volume"));
    const double db = decibels(level(r, 0.1, 0.45) + 1e-10, level(full, 0.1, 0.45));
    EXPECT_NEAR(std::max(db, -200.0), c.db, c.db < -100 ? 100 : 0.1);
  }
}

// A sine that takes half a second to rise: a note that starts anew is
// quiet at first, one that goes on is not.
voice_fields slow_sine() {
  voice_fields v = sine_voice();
  op(v, 1).OP_EG_R1 = 40;
  return v;
}

TEST(Playing, MonoModeGoesOnLegatoAtTheHighestKeyHeld) {
  const std::vector<MidiEvent> legato = {note_on(0.05, 60, 100), note_on(0.5, 67, 100),
                                         note_on(0.9, 55, 100),  note_off(1.2, 67),
                                         note_off(1.5, 55),      note_off(1.5, 60)};
  const Render mono = perform(bank_of(slow_sine()), "giDx7Mono = 1", legato, 1.7);
  const Render poly = perform(bank_of(slow_sine()), "", legato, 1.7);
  ASSERT_TRUE(clean(mono, "mono") && clean(poly, "poly"));
  // The piece ends with its score, the mono note having died away.
  EXPECT_EQ(mono.sound.samples.size(), static_cast<std::size_t>(1.7 * 48000 + 0.5));
  // One note: the highest key held, the lower key played at 0.9 s only once
  // 67 is up, and then the higher of the two left.
  EXPECT_NEAR(frequency(mono, 0.6, 0.88), key_hz(67), 0.5);
  EXPECT_NEAR(frequency(mono, 0.95, 1.18), key_hz(67), 0.5);
  EXPECT_NEAR(frequency(mono, 1.25, 1.45), key_hz(60), 0.5);
  // Its envelope goes on rising: 67 sounds at once at least as loud as 60 did.
  const double before = key_amplitude(mono, 60, 0.45, 0.5);
  const double after = decibels(key_amplitude(mono, 67, 0.5, 0.55), before);
  EXPECT_GT(after, -0.5);
  EXPECT_LT(after, 3);
  const double restarted = key_amplitude(poly, 67, 0.5, 0.55);
  EXPECT_LT(decibels(restarted, before), -10) << "poly: 67 starts anew";
}

// A mono note that moves legato to another key sounds that key's detune
// (a detune step is fewer cents at a higher key), as a note begun there.
TEST(Playing, AMonoNoteMovedToAnotherKeyTakesItsDetune) {
  voice_fields v = sine_voice();
  op(v, 1).OSC_DETUNE = 14;  // +7
  const Render moved = perform(
      bank_of(v), "giDx7Mono = 1",
      {note_on(0.05, 48, 100), note_on(0.4, 84, 100), note_off(0.9, 84), note_off(0.9, 48)}, 1);
  const Render begun = perform(bank_of(v), "", {note_on(0.4, 84, 100), note_off(0.9, 84)}, 1);
  ASSERT_TRUE(clean(moved, "legato") && clean(begun, "one note"));
  EXPECT_GT(cents(frequency(begun, 0.5, 0.85), key_hz(84)), 2) << "detuned up";
  EXPECT_NEAR(cents(frequency(moved, 0.5, 0.85), frequency(begun, 0.5, 0.85)), 0, 0.3);
}

TEST(Playing, PortamentoGlidesFromTheLastKeyAtTheRateItsTimeSets) {
  const struct {
    std::string settings;
    std::vector<MidiEvent> controls;
    double semitones_a_second;  // 0: no glide
  } cases[] = {
      {"", {}, 0},
      {"giDx7PortaTime = 60", {}, 2100 * std::pow(2, -0.062 * 60)},
      {"", {control(0, 5, 60), control(0, 65, 127)}, 2100 * std::pow(2, -0.062 * 60)},
      {"giDx7PortaTime = 60", {control(0, 65, 0)}, 0},  // switched off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings + " with " + std::to_string(c.controls.size()) + " controls");
    std::vector<MidiEvent> events = c.controls;
    for (const MidiEvent& e :
         {note_on(0.05, 60, 100), note_off(0.3, 60), note_on(0.4, 72, 100), note_off(0.9, 72)}) {
      events.push_back(e);
    }
    const Render r = perform(bank_of(sine_voice()), c.settings, events, 1);
    ASSERT_TRUE(clean(r, "portamento"));
    // 30 ms into the second note.
    const double at = c.semitones_a_second == 0 ? 12 : std::min(12.0, 0.03 * c.semitones_a_second);
    EXPECT_NEAR(cents(frequency(r, 0.425, 0.435), key_hz(60)), 100 * at, 60);
    EXPECT_NEAR(frequency(r, 0.6, 0.85), key_hz(72), 0.5);
  }
}

TEST(Playing, ASeventeenthNoteTakesOverTheOldest) {
  std::vector<MidiEvent> events;
  for (int i = 0; i < 17; ++i) {
    events.push_back(note_on(0.05 + 0.02 * i, 40 + 3 * i, 100));
    events.push_back(note_off(1.0, 40 + 3 * i));
  }
  const Render r = perform(bank_of(sine_voice()), "", events, 1.1);
  ASSERT_TRUE(clean(r, "17 notes"));
  const double second = key_amplitude(r, 43, 0.6, 0.9);
  EXPECT_GT(second, 0.05) << "the second note sounds on";
  EXPECT_LT(key_amplitude(r, 40, 0.6, 0.9), second / 100) << "the first has gone";
}

// A --csd document's instrument, played from MIDI instead of its score:
// its tables stay, its notes go, and the song's bend and vibrato are heard.
TEST(Playing, ADocumentsInstrumentPlaysFromMidiWithItsVoice) {
  voice_fields vibrato = sine_voice();
  vibrato.global.LF_PT_MOD_SNS = 7;  // the deepest vibrato
  vibrato.global.LFO_SPEED = 50;
  vibrato.global.WAVE = 4;         // sine
  op(vibrato, 1).FREQ_COARSE = 2;  // twice the key's frequency: the voice is heard
  TempDir dir;
  write_file(dir / "bank.syx", bank_of(vibrato));
  const RunResult converted = run_dx7sco(dir.path(), {"--csd", "bank.syx"});
  ASSERT_EQ(converted.status, 0) << converted.output << converted.errors;
  std::ifstream in(dir / "patch01ALG32.csd", std::ios::binary);
  std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream lines(document);
  std::string piece;
  bool in_score = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("<CsScore>", 0) == 0) in_score = true;
    if (in_score && line.rfind("i", 0) == 0) continue;  // the score's own notes
    if (line.rfind("</CsScore>", 0) == 0) piece += "f0 1.3\n";
    piece += line + "\n";
  }
  write_text(dir / "piece.csd", piece);
  std::vector<MidiEvent> song = {pitch_bend(0, 16383), note_on(0.05, 69, 100), control(0.6, 1, 127),
                                 note_off(1.2, 69)};
  // Notes on the channels that Csound would send to the orchestra's own
  // instruments by their numbers (one of them ends the song): none plays.
  for (int channel = 1; channel <= 5; ++channel) {
    song.push_back(note_on(0.3, 60, 1, channel));
    song.push_back(note_off(0.4, 60, channel));
  }
  write_text(dir / "song.mid", midi_file(song));
  const RunResult run = play_midi(dir.path(), "song.mid", "piece.csd", "piece.wav");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(complaints_in(run.output).empty()) << run.output;
  const Sound s = read_sound(dir / "piece.wav");
  const double bent = 2 * key_hz(69 + 2 * 8191.0 / 8192);
  EXPECT_NEAR(cents(frequency(s, 0.1, 0.55), bent), 0, 2) << "bent, no vibrato yet";
  double low = 1e9;
  double high = 0;
  for (double t = 0.8; t < 1.15; t += 0.02) {
    const double hz = frequency(s, t, t + 0.02);
    low = std::min(low, hz);
    high = std::max(high, hz);
  }
  EXPECT_GT(cents(high, low), 50) << "the mod wheel's vibrato";
}

// dx7sco --midi SONG.mid BANK in a folder of its own.
struct Song {
  RunResult run;
  std::map<std::string, std::string> written;  // the output folder's files
  Sound sound;                                 // song.wav, when written
};

Song render_song(const Bytes& bank, const std::string& midi, const std::string& out = "out") {
  TempDir dir;
  write_file(dir / "bank.syx", bank);
  write_text(dir / "song.mid", midi);
  Song song;
  song.run = run_dx7sco(dir.path(), {"--midi", "song.mid", "-d", out, "bank.syx"});
  if (std::filesystem::exists(dir / out)) song.written = list_dir(dir / out);
  if (song.written.count("song.wav") != 0) song.sound = read_sound(dir / out + "/song.wav");
  return song;
}

TEST(Playing, MidiWritesIntoTheFolderItIsToldWhateverItsName) {
  // Names Csound reads its own meanings into: a sound card, a backslash.
  for (const std::string out : {"dac:", "a\\b", "-x y"}) {
    SCOPED_TRACE(out);
    const Song song = render_song(bank_of(sine_voice()),
                                  midi_file({note_on(0, 69, 100), note_off(0.2, 69)}), out);
    ASSERT_EQ(song.run.status, 0) << song.run.output << song.run.errors;
    EXPECT_EQ(song.written.size(), 1U);
    EXPECT_NEAR(frequency(song.sound, 0.05, 0.18), kA4, 0.5);
  }
}

TEST(Playing, ProgramChangesPickTheBanksVoicesOnEveryChannel) {
  voice_fields octave = sine_voice();
  op(octave, 1).FREQ_COARSE = 2;  // twice the key's frequency
  const Song song =
      render_song(bank_of(sine_voice(), octave),
                  midi_file({note_on(0.05, 69, 100, 4), note_off(0.3, 69, 4), program(0.35, 1, 4),
                             note_on(0.4, 69, 100, 4), note_off(0.7, 69, 4)}));
  ASSERT_EQ(song.run.status, 0) << song.run.output << song.run.errors;
  EXPECT_NEAR(frequency(song.sound, 0.1, 0.28), kA4, 0.5);
  EXPECT_NEAR(frequency(song.sound, 0.45, 0.68), 2 * kA4, 0.5);
}

// A drum part's note-ons with no note-offs: each note taken over ends, so
// that an instrument keeps 16 notes alive however many the song plays.
TEST(Playing, NotesTakenOverEnd) {
  std::vector<MidiEvent> events;
  for (int i = 0; i < 60; ++i) events.push_back(note_on(0.01 * i, 36 + i % 5, 100));
  const Render r = perform(bank_of(sine_voice()),
                           "instr 30001  ; how many notes are alive at the end\n"
                           "  printf_i \"alive %d\\n\", 1, active(\"bank_01\")\n"
                           "endin\n"
                           "schedule 30001, 0.9, 0\n",
                           events, 1);
  ASSERT_TRUE(clean(r, "60 notes"));
  const std::size_t at = r.log.find("alive ");
  ASSERT_NE(at, std::string::npos) << r.log;
  EXPECT_EQ(std::stoi(r.log.substr(at + 6)), 16);
}

// A piece that includes banks a and b: a channel that the piece did not
// route plays program 0 of the first bank until a program change; bank
// select and programs past 31 reach the second; a program with no voice,
// or a channel the piece routed, stays where it was.
TEST(Playing, ProgramsAndBanksPickAmongTheIncludedBanks) {
  const auto times = [](int ratio) {
    voice_fields v = sine_voice();
    op(v, 1).FREQ_COARSE = static_cast<std::uint8_t>(ratio);  // the key's frequency times this
    return v;
  };
  TempDir dir;
  write_file(dir / "a.syx", bank_of(sine_voice(), times(2)));
  write_file(dir / "b.syx", bank_of(times(3), times(4)));
  const RunResult converted = run_dx7sco(dir.path(), {"--orc", "a.syx", "b.syx"});
  ASSERT_EQ(converted.status, 0) << converted.errors;
  const struct {
    const char* routing;  // the piece's own, after the #includes
    std::vector<MidiEvent> before;
    double ratio;  // of the note's frequency to its key's
  } cases[] = {
      {"", {}, 1},
      {"", {program(0, 1)}, 2},
      {"", {control(0, 32, 1), program(0.02, 1)}, 4},  // bank b
      {"", {program(0, 33)}, 4},                       // the bank after a
      {"", {program(0, 1), program(0.02, 64)}, 2},     // no voice: stays
      {"", {control(0, 0, 1), program(0.02, 0)}, 1},   // no bank 128
      {"massign 1, \"b_01\"\n", {program(0, 1)}, 3},   // the piece's routing
      {"massign 2, \"b_01\"\n", {program(0, 1)}, 2},   // another channel's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.routing) + std::to_string(c.before.size()) + " events");
    std::vector<MidiEvent> events = c.before;
    events.push_back(note_on(0.1, 57, 100));
    events.push_back(note_off(0.4, 57));
    write_text(dir / "song.mid", midi_file(events));
    write_text(dir / "piece.csd",
               "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 64\nnchnls = 1\n"
               "0dbfs = 1\n#include \"a.orc\"\n#include \"b.orc\"\n" +
                   std::string(c.routing) +
                   "</CsInstruments>\n<CsScore>\nf0 0.5\n</CsScore>\n</CsoundSynthesizer>\n");
    const RunResult run = play_midi(dir.path(), "song.mid", "piece.csd", "piece.wav");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(complaints_in(run.output).empty()) << run.output;
    EXPECT_NEAR(frequency(read_sound(dir / "piece.wav"), 0.15, 0.38), c.ratio * key_hz(57), 0.5);
  }
}

// --midi renders in stereo, each channel panned by its CC 10, at the rate
// asked for, with the voice asked for before a program change and the
// function settings given.
TEST(Playing, MidiRendersInStereoAsItsOptionsSay) {
  voice_fields octave = sine_voice();
  op(octave, 1).FREQ_COARSE = 2;  // twice the key's frequency
  const struct {
    std::vector<std::string> options;
    std::vector<MidiEvent> before;
    int rate;
    double hz;           // the note's frequency
    double left, right;  // its level each side, of a lone sine's in the middle
  } cases[] = {
      {{}, {}, 48000, kA4, 1, 1},
      {{}, {control(0, 10, 0)}, 48000, kA4, 1, 0},  // hard left
      {{"--rate", "44100"}, {}, 44100, kA4, 1, 1},
      {{"--rate", "96000"}, {control(0, 10, 127)}, 96000, kA4, 0, 1},
      {{"--voice", "2"}, {}, 48000, 2 * kA4, 1, 1},
      {{"--set", "bend=12"}, {pitch_bend(0, 0)}, 48000, kA4 / 2, 1, 1},
  };
  TempDir dir;
  write_file(dir / "bank.syx", bank_of(sine_voice(), octave));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "(none)" : c.options[0] + " " + c.options[1]);
    std::vector<MidiEvent> events = c.before;
    events.push_back(note_on(0.05, 69, 100));
    events.push_back(note_off(0.5, 69));
    write_text(dir / "song.mid", midi_file(events));
    std::vector<std::string> args = {"--midi", "song.mid", "--float"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("bank.syx");
    const RunResult run = run_dx7sco(dir.path(), args);
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const Sound left = read_sound(dir / "song.wav", 0);
    const Sound right = read_sound(dir / "song.wav", 1);
    EXPECT_EQ(left.rate, c.rate);
    EXPECT_NEAR(frequency(c.left > 0 ? left : right, 0.1, 0.45), c.hz, 0.5);
    const double full = std::max(level(left, 0.1, 0.45), level(right, 0.1, 0.45));
    EXPECT_NEAR(level(left, 0.1, 0.45) / full, c.left, 0.01);
    EXPECT_NEAR(level(right, 0.1, 0.45) / full, c.right, 0.01);
  }
}

// A standard MIDI file of `format` with `tracks` tracks and time division
// `division` (ticks a beat, or SMPTE), its chunks `chunks` after the
// header.
Bytes smf(unsigned format, unsigned tracks, unsigned division, const Bytes& chunks) {
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  for (const unsigned field : {format, tracks, division}) {
    file.push_back(static_cast<unsigned char>(field >> 8));
    file.push_back(static_cast<unsigned char>(field & 0xFF));
  }
  file.insert(file.end(), chunks.begin(), chunks.end());
  return file;
}

// A chunk named `name` that holds `data`, its length `length` (that of
// `data` unless given).
Bytes chunk(const char* name, const Bytes& data, std::uint32_t length = 0xFFFFFFFF) {
  if (length == 0xFFFFFFFF) length = static_cast<std::uint32_t>(data.size());
  Bytes bytes(name, name + 4);
  for (const int shift : {24, 16, 8, 0})
    bytes.push_back(static_cast<unsigned char>(length >> shift));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}
Bytes track(const Bytes& events) {
  return chunk("MTrk", events);
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Playing, MidiRendersTheSongUntilItsLastReleaseHasDiedAway) {
  voice_fields ringing = sine_voice();
  op(ringing, 1).OP_EG_R4 = 50;  // a release of about a second
  // 60 beats a minute from the first beat, on a type-1 file's first track:
  // the note on the second track lasts from beat 1 to beat 2, 1 s to 2 s.
  Bytes midi = {'M', 'T',  'h',  'd',  0,    0,   0,   6,   0,    1,    0,    2,  0x01, 0xE0,  //
                'M', 'T',  'r',  'k',  0,    0,   0,   11,  0,    0xFF, 0x51, 3,  0x0F, 0x42, 0x40,
                0,   0xFF, 0x2F, 0,    'M',  'T', 'r', 'k', 0,    0,    0,    14, 0x83, 0x60, 0x90,
                69,  100,  0x83, 0x60, 0x80, 69,  0,   0,   0xFF, 0x2F, 0};
  midi.push_back(0);  // padding past the last chunk is ignored
  // The same as a type-0 file of two tracks, its tempo in 4 bytes, which
  // Csound plays as the above.
  const Bytes type0 = smf(0, 2, 480,
                          track({0, 0xFF, 0x51, 4, 0, 0x0F, 0x42, 0x40, 0, 0xFF, 0x2F, 0}) +
                              track({0x83, 0x60, 0x90, 69, 100, 0x83, 0x60, 0x80, 69, 0}));
  for (const Bytes& file : {midi, type0}) {
    SCOPED_TRACE(file[9] == 0 ? "type 0" : "type 1");
    const Song song = render_song(bank_of(ringing), std::string(file.begin(), file.end()));
    ASSERT_EQ(song.run.status, 0) << song.run.output << song.run.errors;
    EXPECT_EQ(song.run.errors, file[9] == 0 ? "dx7sco: song.mid: warning: a type-0 file of 2 "
                                              "tracks; they play together, as Csound plays them\n"
                                            : "");
    EXPECT_EQ(song.written.size(), 1U);
    const double length = static_cast<double>(song.sound.samples.size()) / song.sound.rate;
    EXPECT_LT(level(song.sound, 0.5, 0.95), 1e-4) << "silent before beat 1";
    EXPECT_GT(level(song.sound, 2.1, 2.2), 0.01) << "ringing after the key";
    EXPECT_GT(length, 2.5);
    EXPECT_LT(length, 6);
    EXPECT_LT(peak(excerpt(song.sound, length - 0.05, length)), 1e-3) << "died away at the end";
  }
}

// The start of every note that Csound plays from the MIDI file `midi`
// (csound -F), in s to the millisecond; false when it refuses the file.
bool csound_plays(const Bytes& midi, std::vector<double>& starts) {
  TempDir dir;
  write_file(dir / "song.mid", midi);
  write_text(dir / "notes.csd",
             "<CsoundSynthesizer>\n<CsInstruments>\nsr = 1000\nksmps = 1\nnchnls = 1\n"
             "massign 0, 1\ninstr 1\n  prints \"NOTE %.3f\\n\", times:i()\nendin\n"
             "</CsInstruments>\n<CsScore>\nf0 20\n</CsScore>\n</CsoundSynthesizer>\n");
  const RunResult run =
      run_program(dir.path(), {"csound", "-n", "-d", "-m0", "-F", "song.mid", "notes.csd"}, true);
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    // Csound may put a terminal's escape sequence before a line.
    const std::size_t at = line.find("NOTE ");
    if (at != std::string::npos) starts.push_back(std::stod(line.substr(at + 5)));
  }
  return run.output.find("Failed to load MIDI file") == std::string::npos;
}

// What dx7sco reads of a file is what Csound plays of it: the files it
// refuses, its notes, and when the last of them falls (the last event of
// every row's file), for the features that one reads unlike the other.
TEST(Playing, TheMidiReaderReadsWhatCsoundPlays) {
  const Bytes eot = {0xFF, 0x2F, 0};
  const Bytes c4 = {0x90, 60, 100};  // a note on at full velocity, and the same with running status
  const Bytes d4 = {62, 100};
  const Bytes tempo4 = {0xFF, 0x51, 4, 0x00, 0x0F, 0x42, 0x40};  // 1 s a beat, in 4 bytes
  const Bytes beat = {0x83, 0x60};                               // 480 ticks
  // 16 text events 2^28 - 1 ticks apart: 2^32 - 16 ticks in all.
  Bytes wrapping;
  for (int i = 0; i < 16; ++i) wrapping = wrapping + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 1, 0};
  const struct {
    const char* what;
    Bytes midi;
    bool plays;
    std::size_t notes;
    double end;  // s
  } cases[] = {
      {"a tempo of 4 bytes", smf(0, 1, 480, track(Bytes{0} + tempo4 + Bytes{0} + c4 + beat + d4)),
       true, 2, 1},
      {"a tempo of 5 bytes: its last 4 count",
       smf(0, 1, 480,
           track(Bytes{0, 0xFF, 0x51, 5, 0x01, 0x00, 0x0F, 0x42, 0x40, 0} + c4 + beat + d4)),
       true, 2, 1},
      {"a tempo on another track",
       smf(1, 2, 480, track(Bytes{0} + tempo4 + Bytes{0} + eot) + track(Bytes{0} + c4 + beat + d4)),
       true, 2, 1},
      {"type 0 of two tracks: both play",
       smf(0, 2, 480, track(Bytes{0} + c4 + Bytes{0} + eot) + track(beat + c4 + beat + d4)), true,
       3, 1},
      {"sysex whole, an F7 packet of any bytes",
       smf(0, 1, 480,
           track(Bytes{0} + c4 + Bytes{0, 0xF0, 3, 0x43, 0x10, 0xF7, 0, 0xF7, 2, 0x90, 0xF7} +
                 beat + d4)),
       true, 2, 0.5},
      {"system common messages take running status",
       smf(0, 1, 480, track(Bytes{0} + c4 + Bytes{0, 0xF2, 1, 2, 0, 3, 4, 0} + c4 + beat + d4)),
       true, 3, 0.5},
      {"real time messages keep it",
       smf(0, 1, 480, track(Bytes{0} + c4 + Bytes{0, 0xF8, 0, 0xFE, 0, 0xF6} + beat + d4)), true, 2,
       0.5},
      {"a track length of 2^31 or more: an empty track, the next after it",
       smf(1, 2, 480, chunk("MTrk", {}, 0x80000000) + track(Bytes{0} + c4 + beat + d4)), true, 2,
       0.5},
      {"no end of track, and a chunk after the last track",
       smf(0, 1, 480, track(Bytes{0} + c4 + beat + d4) + chunk("XFIH", {1, 2})), true, 2, 0.5},
      {"SMPTE at 29.97 frames a second, 10 ticks a frame",
       smf(0, 1, 0xE30A, track(Bytes{0} + c4 + Bytes{0x82, 0x22} + d4)), true, 2,
       290 / (10 * 30000 / 1001.0)},
      {"SMPTE takes no tempo",
       smf(0, 1, 0xE728, track(Bytes{0} + tempo4 + Bytes{0} + c4 + Bytes{0x87, 0x68} + d4)), true,
       2, 1},
      {"ticks past 2^32 - 1 wrap around: the events after fall early, tempos too",
       smf(0, 1, 480, track(Bytes{0} + c4 + wrapping + Bytes{0x83, 0x70} + tempo4 + beat + d4)),
       true, 2, 1.5},
      {"type 2", smf(2, 1, 480, track(Bytes{0} + c4)), false, 0, 0},
      {"no tracks", smf(1, 0, 480, {}), false, 0, 0},
      {"a header of 8 bytes",
       Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 0, 0, 1, 1, 0xE0, 0, 0} + track(Bytes{0} + c4),
       false, 0, 0},
      {"0 ticks a beat", smf(0, 1, 0, track(Bytes{0} + c4)), false, 0, 0},
      {"SMPTE at 100 frames a second", smf(0, 1, 0x9C0A, track(Bytes{0} + c4)), false, 0, 0},
      {"SMPTE at 0 ticks a frame", smf(0, 1, 0xE700, track(Bytes{0} + c4)), false, 0, 0},
      {"a chunk before the first track",
       smf(0, 1, 480, chunk("XFIH", {1, 2}) + track(Bytes{0} + c4)), false, 0, 0},
      {"fewer tracks than the header says", smf(1, 2, 480, track(Bytes{0} + c4)), false, 0, 0},
      {"a tempo of 0", smf(0, 1, 480, track(Bytes{0, 0xFF, 0x51, 3, 0, 0, 0, 0} + c4)), false, 0,
       0},
      {"a tempo past 2^31 - 1",
       smf(0, 1, 480, track(Bytes{0, 0xFF, 0x51, 4, 0x80, 0, 0, 1, 0} + c4)), false, 0, 0},
      {"sysex continued in an F7 packet",
       smf(0, 1, 480, track(Bytes{0, 0xF0, 2, 0x43, 0x10, 0, 0xF7, 2, 0x20, 0xF7, 0} + c4)), false,
       0, 0},
      {"sysex with a byte of 128 or more",
       smf(0, 1, 480, track(Bytes{0, 0xF0, 3, 0x43, 0x90, 0xF7, 0} + c4)), false, 0, 0},
      {"an event after the end of track", smf(0, 1, 480, track(Bytes{0} + eot + Bytes{0} + c4)),
       false, 0, 0},
      {"an end of track with data",
       smf(0, 1, 480, track(Bytes{0} + c4 + Bytes{0, 0xFF, 0x2F, 1, 0})), false, 0, 0},
      {"a status that is no message", smf(0, 1, 480, track(Bytes{0, 0xF4, 0} + c4)), false, 0, 0},
      {"a system common message short of a data byte",
       smf(0, 1, 480, track(Bytes{0, 0xF2, 1} + beat + c4)), false, 0, 0},
      {"a delta time of 5 bytes", smf(0, 1, 480, track(Bytes{0x81, 0x80, 0x80, 0x80, 0} + c4)),
       false, 0, 0},
      {"data before any status", smf(0, 1, 480, track(Bytes{0} + d4)), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MidiSummary summary = summarize_midi(c.midi.data(), c.midi.size());
    std::vector<double> starts;
    EXPECT_EQ(csound_plays(c.midi, starts), c.plays);
    EXPECT_EQ(summary.valid, c.plays) << summary.problem;
    if (!c.plays) continue;
    EXPECT_EQ(starts.size(), c.notes);
    EXPECT_EQ(summary.notes, c.notes);
    EXPECT_NEAR(summary.end, c.end, 1e-9);
    if (!starts.empty()) {
      EXPECT_NEAR(*std::max_element(starts.begin(), starts.end()), c.end, 0.0015);
    }
  }
}

TEST(Playing, MidiRefusesFilesItCannotPlayAndWritesNothing) {
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
  const auto with = [&header](const Bytes& track) {
    Bytes file = header;
    file.insert(file.end(), track.begin(), track.end());
    return std::string(file.begin(), file.end());
  };
  Bytes offs;
  for (int i = 0; i < 16; ++i) offs = offs + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0};
  const struct {
    std::string midi;
    std::string says;
  } cases[] = {
      // Not a MIDI file at all.
      {"[voices]\nname=brass\n", "not a standard MIDI file"},
      // A header cut short.
      {"MThd\0\0\0\6\0", "not a standard MIDI file"},
      // A track longer than the file.
      {with({'M', 'T', 'r', 'k', 0, 0, 1, 0, 0, 0x90, 60, 100}), "not a standard MIDI file"},
      // An event cut in the middle.
      {with({'M', 'T', 'r', 'k', 0, 0, 0, 3, 0, 0x90, 60}), "not a standard MIDI file"},
      // Data bytes before any status.
      {with({'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 60, 100, 0}), "not a standard MIDI file"},
      // A valid file without a note: a controller and the track's end.
      {with({'M', 'T', 'r', 'k', 0, 0, 0, 8, 0, 0xB0, 1, 64, 0, 0xFF, 0x2F, 0}), "plays no notes"},
      // A note 2^28 - 1 beats of 16.8 s after the first: longer than a WAV file holds.
      {std::string("MThd\0\0\0\6\0\0\0\1\0\1MTrk\0\0\0\x16\0\xFF\x51\3\xFF\xFF\xFF\0\x90\x3C"
                   "\x64\xFF\xFF\xFF\x7F\x80\x3C\0\0\xFF\x2F\0",
                   44),
       "lasts 143 years with its last release, longer than a WAV file holds (4 h 08 min"},
      // 16 note offs 2^28 - 1 ticks apart, the last at 2^32 - 16 ticks,
      // before the count wraps around.
      {with(track(Bytes{0, 0x90, 60, 100} + offs)),
       "lasts 1242 h 47 min with its last release, longer than a WAV file holds"},
      // Type 2, independent songs, which Csound does not play.
      {std::string("MThd\0\0\0\6\0\2\0\1\1\xE0MTrk\0\0\0\x0C\0\x90\x3C\x64\x10\x80\x3C\0"
                   "\0\xFF\x2F\0",
                   34),
       "not a standard MIDI file: it is of type 2"},
      // Files that Csound refuses to load: each is refused before it starts.
      {with({'M', 'T', 'r', 'k', 0, 0, 0, 8, 0, 0xFF, 0x51, 3, 0, 0, 0, 0}),
       "not a standard MIDI file: track 1 holds a tempo of 0 or of more than 2^31 - 1 "
       "microseconds a beat (byte 22)"},
      {with({'X', 'F', 'I', 'H', 0, 0, 0, 0}),
       "not a standard MIDI file: where track 1 should begin (byte 14), it holds a chunk of "
       "another kind"},
      {std::string("MThd\0\0\0\x08\0\0\0\1\1\xE0\0\0MTrk\0\0\0\4\0\x90\x3C\x64", 28),
       "not a standard MIDI file: its header is 8 bytes long, where Csound reads 6"},
      {with({'M', 'T', 'r', 'k', 0, 0, 0, 10, 0, 0xF0, 2, 0x43, 0x10, 0, 0xF7, 1, 0xF7, 0}),
       "not a standard MIDI file: track 1 holds a system exclusive message without its F7 (Csound "
       "plays none continued in F7 packets) (byte 22)"},
      {with({'M', 'T', 'r', 'k', 0, 0, 0, 8, 0, 0xFF, 0x2F, 0, 0, 0x90, 60, 100}),
       "not a standard MIDI file: track 1 holds bytes after its end of track event (byte 22)"},
      {std::string("MThd\0\0\0\6\0\0\0\1\x9C\x0AMTrk\0\0\0\4\0\x90\x3C\x64", 26),
       "not a standard MIDI file: its time division is SMPTE at 100 frames a second, which Csound "
       "does not play (it plays 24, 25, 29.97 and 30)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Song song = render_song(bank_of(sine_voice()), c.midi);
    EXPECT_EQ(song.run.status, 1);
    EXPECT_EQ(song.run.errors.rfind("dx7sco: song.mid: " + c.says, 0), 0U) << song.run.errors;
    EXPECT_EQ(std::count(song.run.errors.begin(), song.run.errors.end(), '\n'), 1);
    EXPECT_TRUE(song.written.empty());
  }
}

// The README's piece for a MIDI file, as printed there but for the song's
// length: it ends with the song, once the last release has died away.
TEST(Playing, TheReadmesMidiPieceEndsOnceTheSongHasDiedAway) {
  std::string piece = indented_block(read_file(README_FILE), "midi-piece");
  ASSERT_FALSE(piece.empty());
  const std::string end = "i \"Dx7EndOfSong\" 60 ";
  const std::size_t at = piece.find(end);
  ASSERT_NE(at, std::string::npos) << piece;
  piece.replace(at, end.size(), "i \"Dx7EndOfSong\" 1 ");  // a song of 1 s
  TempDir dir;
  write_file(dir / "demo.syx", make_dump(demo_voices()));
  ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "demo.syx"}).status, 0);
  write_text(dir / "song.mid",
             midi_file({note_on(0, 60, 100), note_off(0.5, 60), note_on(0.6, 64, 100)}));
  write_text(dir / "song.csd", piece);
  const RunResult run = play_midi(dir.path(), "song.mid", "song.csd", "song.wav");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(complaints_in(run.output).empty()) << run.output;
  const Sound sound = read_sound(dir / "song.wav");
  const double length = static_cast<double>(sound.samples.size()) / sound.rate;
  EXPECT_GT(level(sound, 1.0, 1.05), 1e-3) << "the held note is released at the song's end";
  EXPECT_GT(length, 1.1);
  EXPECT_LT(length, 12);
  EXPECT_LT(peak(excerpt(sound, length - 0.05, length)), 1e-3) << "it ends once silent";
}

}  // namespace
