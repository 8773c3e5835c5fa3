// A composer's score for the orchestras of whole banks (dx7sco --orc):
// tied notes, pitches between keys and in Hz, tuning. Skipped without
// csound (see csound_main.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "examples/demo_voices.h"
#include "render_helpers.h"
#include "run_helpers.h"
#include "wav_measure.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A lone sine at the key's pitch, full output, that sounds at once and
// stops at once when released; its level follows the velocity.
voice_fields sine_voice() {
  voice_fields v = quiet_voice(32);
  op(v, 1).OUTPUT_LEV = 99;
  op(v, 1).KEY_VEL_SENS = 7;
  return v;
}

Bytes sine_bank() {
  bank_voices voices{};
  for (voice_fields& v : voices) v = sine_voice();
  return make_dump(voices);
}

void write_text(const std::string& path, const std::string& text) {
  write_file(path, Bytes(text.begin(), text.end()));
}

// Converts `bank` with --orc in `dir` (as bank.orc) and renders the piece
// that includes it, with `orchestra` after the #include and `score`, at
// 48 kHz, to 32-bit float WAV; `header` (nchnls and on) goes before the
// #include.
Render play(const TempDir& dir, const Bytes& bank, const std::string& orchestra,
            const std::string& score, const std::string& header = "nchnls = 1\n") {
  write_file(dir / "bank.syx", bank);
  const RunResult converted = run_dx7sco(dir.path(), {"--orc", "bank.syx"});
  if (converted.status != 0) ADD_FAILURE() << converted.output << converted.errors;
  write_text(dir / "piece.csd",
             "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 64\n0dbfs = 1\n" + header +
                 "#include \"bank.orc\"\n" + orchestra + "\n</CsInstruments>\n<CsScore>\n" + score +
                 "</CsScore>\n</CsoundSynthesizer>\n");
  const RunResult run =
      run_program(dir.path(), {"csound", "-d", "-f", "-W", "-o", "piece.wav", "piece.csd"}, true);
  Render r;
  r.status = run.status;
  r.log = run.output;
  r.complaints = complaints_in(run.output);
  if (r.status == 0) r.sound = read_sound(dir / "piece.wav");
  return r;
}

double level_db(const std::vector<double>& samples) {
  return 20 * std::log10(rms(samples) + 1e-12);
}

// What is heard of `samples` at 48 kHz: less their average over 10 ms
// around each, so that the slow fall back to 0 of the mix's DC blocker
// after a note stops at once (an offset, not a sound) is not counted.
std::vector<double> audible(const std::vector<double>& samples) {
  constexpr std::ptrdiff_t kHalf = 240;  // samples: 5 ms
  const auto n = static_cast<std::ptrdiff_t>(samples.size());
  std::vector<double> heard(samples.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, i - kHalf);
    const std::ptrdiff_t to = std::min(n, i + kHalf + 1);
    double sum = 0;
    for (std::ptrdiff_t j = from; j < to; ++j) sum += samples[static_cast<std::size_t>(j)];
    heard[static_cast<std::size_t>(i)] =
        samples[static_cast<std::size_t>(i)] - sum / static_cast<double>(to - from);
  }
  return heard;
}

// A held note (negative length) continued by a note of the same
// instrument: the strings' level goes on through the tie, where a note
// begun anew starts its slow attack again (37 dB down at the tie).
TEST(Composer, ATiedNoteGoesOnWithoutADip) {
  TempDir dir;
  const Render r = play(dir, demo_bank(), "",
                        "i \"bank_17\" 0 -1 8.00 100\n"
                        "i \"bank_17\" 1 1 8.07 100\n"
                        "e 3\n");
  ASSERT_TRUE(clean(r, "the tie"));
  const double before = level_db(excerpt(r.sound, 0.8, 0.99));
  double lowest = 0;
  for (double t = 0.95; t < 1.15; t += 0.01) {
    lowest = std::min(lowest, level_db(excerpt(r.sound, t, t + 0.01)) - before);
  }
  EXPECT_GT(lowest, -1.5) << "dB below the level before the tie";
  // The tied note ends with its length, as the note it continues never would.
  EXPECT_LT(level_db(excerpt(r.sound, 2.6, 3)), before - 20) << "its release";
}

// Ties of both forms (a negative length, and a fractional instrument held
// and continued) on a sine: it moves to the new pitch and to the new
// velocity's level, as a note begun there would sound, and ends with the
// last note's length. p3 of the forms differ; the key is down 0..2 s.
TEST(Composer, ATiedNoteMovesToItsPitchAndVelocity) {
  const char* kScores[] = {
      // the instrument's name, a negative length
      "i \"bank_01\" 0 -1 8.09 127\ni \"bank_01\" 1 1 9.00 64\ni \"bank_02\" 3 1 9.00 64\ne 4.5\n",
      // a fractional instrument, held and continued
      "i \"bank_01.3\" 0 -1 8.09 127\ni \"bank_01.3\" 1 1 9.00 64\ni \"bank_02\" 3 1 9.00 64\n"
      "e 4.5\n",
  };
  for (const char* score : kScores) {
    SCOPED_TRACE(score);
    TempDir dir;
    const Render r = play(dir, sine_bank(), "", score);
    ASSERT_TRUE(clean(r, "the tie"));
    const std::vector<double> first = excerpt(r.sound, 0.1, 0.95);
    const std::vector<double> tied = excerpt(r.sound, 1.1, 1.95);
    const std::vector<double> fresh = excerpt(r.sound, 3.1, 3.95);  // a note of its own
    EXPECT_NEAR(pitch_error(first, r.sound.rate, 440), 0, 1);
    EXPECT_NEAR(pitch_error(tied, r.sound.rate, 523.251), 0, 1);
    EXPECT_NEAR(level_db(tied), level_db(fresh), 0.3);
    EXPECT_GT(level_db(first), level_db(tied) + 3) << "velocity 127 louder than 64";
    EXPECT_LT(level_db(excerpt(r.sound, 2.1, 2.9)), -80) << "still sounding";
  }
}

// p4 below 20 is octave.pitch class with the digits past the semitone
// honoured, from 20 on Hz; both follow A4.
TEST(Composer, PitchesBetweenKeysInHzAndAtAnyA4) {
  const struct {
    const char* header;  // the piece's nchnls and A4
    const char* p4;
    double hz;
  } kCases[] = {
      {"nchnls = 1\n", "8.09", 440},
      {"nchnls = 1\n", "8.095", 452.893},   // a quarter tone above
      {"nchnls = 1\n", "7.0025", 132.716},  // a quarter of a semitone above C3
      {"nchnls = 1\n", "440", 440},
      {"nchnls = 1\n", "1000.5", 1000.5},
      {"nchnls = 1\nA4 = 432\n", "8.09", 432},
      {"nchnls = 1\nA4 = 432\n", "8.00", 256.869},
      {"nchnls = 1\nA4 = 432\n", "440", 440},  // Hz are Hz
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.header) + c.p4);
    TempDir dir;
    const Render r = play(dir, sine_bank(), "",
                          std::string("i \"bank_01\" 0 0.5 ") + c.p4 + " 100\ne 0.6\n", c.header);
    ASSERT_TRUE(clean(r, "the note"));
    EXPECT_NEAR(pitch_error(excerpt(r.sound, 0.05, 0.45), r.sound.rate, c.hz), 0, 1);
  }
}

// The README's way to play a tuning: cpstuni and a table of 19 equal steps
// an octave from middle C, each degree played by a voice of the bank.
TEST(Composer, PlaysANineteenToneScaleFromATuningTable) {
  TempDir dir;
  const std::string orchestra =
      "giEqual19 ftgen 0, 0, -23, -2, 19, 2, cpsmidinn(60), 60, 1, 2^(1/19), 2^(2/19), "
      "2^(3/19), 2^(4/19), 2^(5/19), 2^(6/19), 2^(7/19), 2^(8/19), 2^(9/19), 2^(10/19), "
      "2^(11/19), 2^(12/19), 2^(13/19), 2^(14/19), 2^(15/19), 2^(16/19), 2^(17/19), 2^(18/19)\n"
      "instr Scale19  ; p4 a degree of the tuning (60 middle C), p5 the velocity\n"
      "  schedule \"bank_01\", 0, p3, cpstuni(p4, giEqual19), p5\n"
      "endin\n";
  std::string score;
  for (int degree = 0; degree <= 19; ++degree) {
    char line[64];
    std::snprintf(line, sizeof line, "i \"Scale19\" %.2f 0.2 %d 100\n", 0.25 * degree, 60 + degree);
    score += line;
  }
  score += "e 5.1\n";
  const Render r = play(dir, sine_bank(), orchestra, score);
  ASSERT_TRUE(clean(r, "the scale"));
  for (int degree = 0; degree <= 19; ++degree) {
    SCOPED_TRACE(degree);
    const double hz = 261.6256 * std::pow(2.0, degree / 19.0);
    const std::vector<double> note = excerpt(r.sound, 0.25 * degree + 0.03, 0.25 * degree + 0.17);
    EXPECT_NEAR(pitch_error(note, r.sound.rate, hz), 0, 2);
  }
}

// Every instrument also has a number, 101 on for the first bank and 100
// on for each further one (or from --number N): numbered notes take
// score ramps, fractional instruments, negative p1 and turnoff2.
TEST(Composer, NumberedInstrumentsTakeRampsNegativeP1AndTurnoff2) {
  TempDir dir;
  const std::string off =
      "instr Off  ; ends instrument p4's held notes\n"
      "  turnoff2 p4, 0, 1\n"
      "endin\n";
  const Render r = play(dir, sine_bank(), off,
                        // a ramp of Hz over three notes: 400, 500, 600
                        "i 101 0 0.3 400 100\ni 101 + . < .\ni 101 + . 600 .\n"
                        // held, ended by a negative p1
                        "i 132.2 1 -1 8.09 100\ni -132.2 1.5 0\n"
                        // held, ended by turnoff2
                        "i 102 2 -1 8.00 100\ni \"Off\" 2.5 0.1 102\n"
                        "e 3\n");
  ASSERT_TRUE(clean(r, "the numbered notes"));
  const struct {
    double from, to, hz;
    bool last;  // nothing follows it at once
  } kHeard[] = {{0, 0.3, 400, false},
                {0.3, 0.6, 500, false},
                {0.6, 0.9, 600, true},
                {1, 1.5, 440, true},
                {2, 2.5, 261.626, true}};
  for (const auto& n : kHeard) {
    SCOPED_TRACE(n.hz);
    const std::vector<double> note = excerpt(r.sound, n.from + 0.03, n.to - 0.03);
    EXPECT_NEAR(pitch_error(note, r.sound.rate, n.hz), 0, 1);
    EXPECT_GT(level_db(note), -30);
    if (n.last) {
      EXPECT_LT(level_db(audible(excerpt(r.sound, n.to + 0.05, n.to + 0.1))), -80)
          << "still sounding";
    }
  }
  // Two banks in one run number apart; --number moves the first.
  TempDir two;
  write_file(two / "a.syx", sine_bank());
  write_file(two / "b.syx", sine_bank());
  ASSERT_EQ(run_dx7sco(two.path(), {"--orc", "--number", "7", "a.syx", "b.syx"}).status, 0);
  const std::string a = read_file(two / "a.orc");
  const std::string b = read_file(two / "b.orc");
  EXPECT_NE(a.find("\ninstr 7, a_01\n"), std::string::npos);
  EXPECT_NE(a.find("\ninstr 38, a_32\n"), std::string::npos);
  EXPECT_NE(b.find("\ninstr 107, b_01\n"), std::string::npos);
}

// Six carriers at full output, the loudest a voice can be.
voice_fields loudest_voice() {
  voice_fields v = quiet_voice(32);
  for (int n = 1; n <= 6; ++n) {
    op(v, n).OUTPUT_LEV = 99;
    op(v, n).KEY_VEL_SENS = 7;
  }
  return v;
}

// Sixteen notes at velocity 127 stay below 0dbfs, the loudest voice's and
// an organ's (a chord that passed it 4,251 times), while a single note
// sounds as it did before the mix: a lone sine peaks at 1/8 of 0dbfs.
TEST(Composer, SixteenLoudNotesStayBelowFullScale) {
  bank_voices voices = demo_voices();
  voices[0] = loudest_voice();
  voices[1] = quiet_voice(32);  // a sine at full output at any velocity
  op(voices[1], 1).OUTPUT_LEV = 99;
  std::string chord;
  for (const char* instrument : {"bank_01", "bank_22"}) {
    for (int key = 0; key < 16; ++key) {
      char line[80];
      std::snprintf(line, sizeof line, "i \"%s\" %d 1 %d 127\n", instrument,
                    instrument[6] == '1' ? 0 : 2, 36 + 3 * key);
      chord += line;
    }
  }
  TempDir dir;
  const Render r = play(dir, make_dump(voices), "", chord + "i \"bank_02\" 4 0.5 8.09 127\ne 5\n");
  ASSERT_TRUE(clean(r, "the chords"));
  for (const double from : {0.0, 2.0}) {
    SCOPED_TRACE(from);
    const double highest = peak(excerpt(r.sound, from, from + 1.9));
    EXPECT_LT(highest, 0.95);
    EXPECT_GT(highest, 0.5) << "a loud chord";
  }
  EXPECT_NEAR(peak(excerpt(r.sound, 4, 4.5)), 0.125, 0.002);
}

// The mix takes out the DC that feedback waveforms carry, and limits a
// loud chord by turning it down, never by bending its waves: no sound
// appears at the chord's intermodulation frequencies.
TEST(Composer, TheMixBlocksDcAndLimitsByGainAlone) {
  voice_fields saw = quiet_voice(32);  // operator 6 alone, at full feedback
  op(saw, 6).OUTPUT_LEV = 99;
  saw.global.FEEDBACK = 7;
  bank_voices voices{};
  voices.fill(sine_voice());
  voices[1] = saw;
  std::string score = "i \"bank_02\" 0 2 8.09 127\n";
  for (int n = 0; n < 8; ++n) score += "i \"bank_01\" 3 1 440 127\ni \"bank_01\" 3 1 659.255 127\n";
  TempDir dir;
  const Render r = play(dir, make_dump(voices), "", score + "e 4.2\n");
  ASSERT_TRUE(clean(r, "the piece"));
  const std::vector<double> held = excerpt(r.sound, 0.5, 1.5);
  double mean = 0;
  for (const double s : held) mean += s / static_cast<double>(held.size());
  EXPECT_GT(rms(held), 0.05);
  EXPECT_LT(std::abs(mean), rms(held) / 100) << "DC";
  // Sixteen sines in two groups of eight in phase: twice full scale
  // unlimited, where bending them would sound at 2 x 659 - 440 Hz.
  const std::vector<double> chord = excerpt(r.sound, 3.2, 3.9);
  EXPECT_LT(peak(chord), 0.95);
  EXPECT_GT(peak(chord), 0.9);
  EXPECT_LT(decibels(tone_amplitude(chord, r.sound.rate, 2 * 659.255 - 440),
                     tone_amplitude(chord, r.sound.rate, 440)),
            -60);
}

// Dx7Control pans an instrument and sends it to gaDx7SendLeft and
// gaDx7SendRight, which an effect of the piece's own plays; in the middle
// both sides sound at the full level. The note's instrument by number is
// its name's twin.
TEST(Composer, InstrumentsArePannedAndSentFromTheScore) {
  const std::string echo =
      "instr Echo  ; the sends, on the right\n"
      "  outch 2, gaDx7SendLeft + gaDx7SendRight\n"
      "endin\n"
      "alwayson \"Echo\"\n";
  const struct {
    const char* orchestra;  // after the #include, besides Echo
    const char* route;      // the score's lines before the note's
    double left, right;     // the note's peak each side, of a lone sine's 1/8
  } kCases[] = {
      {"", "", 1, 1},
      {"", "i \"Dx7Control\" 0 0 \"bank_01\" \"pan\" 0\n", 1, 0},
      {"", "i \"Dx7Control\" 0 0 101 \"pan\" 1\n", 0, 1},  // by number
      // the send alone on the right
      {"",
       "i \"Dx7Control\" 0 0 \"bank_01\" \"pan\" 0\ni \"Dx7Control\" 0 0 \"bank_01\" \"send\" "
       "0.5\n",
       1, 0.5},
      {"", "i \"Dx7Control\" 0 0 \"bank_01\" \"pan\" 0.25\n", 1, 0.5},
      {"", "i \"Dx7Control\" 0 0 \"bank_01\" \"volume\" 0.5\n", 0.5, 0.5},
      // the send is taken after the instrument's volume and the mix's level
      {"giDx7Level = 0.5\n",
       "i \"Dx7Control\" 0 0 101 \"pan\" 0\ni \"Dx7Control\" 0 0 101 \"send\" 1\n"
       "i \"Dx7Control\" 0 0 101 \"volume\" 0.5\n",
       0.25, 0.25},
      // a master instrument of the piece's own plays the mix in the mixer's place
      {"giDx7MixOut = 0\ninstr 30001\n  outch 1, gaDx7MixLeft * 0.5\nendin\nalwayson 30001\n", "",
       0.5, 0},
  };
  voice_fields sine = quiet_voice(32);
  op(sine, 1).OUTPUT_LEV = 99;
  bank_voices voices{};
  voices.fill(sine);
  for (const auto& c : kCases) {
    for (const char* note : {"i \"bank_01\" 0 0.5 8.09 127\n", "i 101 0 0.5 8.09 127\n"}) {
      SCOPED_TRACE(std::string(c.route) + note);
      TempDir dir;
      const Render r = play(dir, make_dump(voices), echo + c.orchestra,
                            std::string(c.route) + note + "e 0.6\n", "nchnls = 2\n");
      ASSERT_TRUE(clean(r, "the routes"));
      EXPECT_NEAR(peak(excerpt(read_sound(dir / "piece.wav", 0), 0, 0.6)), c.left / 8, 0.002);
      EXPECT_NEAR(peak(excerpt(read_sound(dir / "piece.wav", 1), 0, 0.6)), c.right / 8, 0.002);
    }
  }
}

// A control reaches its own instrument and no other, whatever the number
// of banks and their numbers, and one sent to no instrument warns.
TEST(Composer, AControlReachesItsInstrumentAlone) {
  const struct {
    int banks;           // b1.syx, b2.syx, ...: 101, 201, ... (or from --number)
    const char* number;  // --number, or ""
    const char* control;
    const char* note;    // p1 of the note
    double left, right;  // the note's peak each side, of a lone sine's 1/8
    bool warns;
  } kCases[] = {
      {5, "", "517", "517", 1, 0, false},
      {5, "", "517", "\"b1_01\"", 1, 1, false},     // 512 past that name's number
      {2, "480", "580", "\"b2_32\"", 1, 1, false},  // 580 is 512 past that name's number
      {2, "480", "\"b2_32\"", "611", 1, 0, false},  // its number's twin
      {1, "", "613", "101", 1, 1, true},            // no instrument 613
  };
  voice_fields sine = quiet_voice(32);
  op(sine, 1).OUTPUT_LEV = 99;
  bank_voices voices{};
  voices.fill(sine);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.control) + " with " + std::to_string(c.banks) + " banks, note " +
                 c.note);
    TempDir dir;
    std::vector<std::string> args = {"--orc"};
    if (*c.number != '\0') args.insert(args.end(), {"--number", c.number});
    std::string includes;
    for (int b = 1; b <= c.banks; ++b) {
      const std::string name = "b" + std::to_string(b);
      write_file(dir / (name + ".syx"), make_dump(voices));
      args.push_back(name + ".syx");
      includes += "#include \"" + name + ".orc\"\n";
    }
    const RunResult converted = run_dx7sco(dir.path(), args);
    ASSERT_EQ(converted.status, 0) << converted.errors;
    write_text(dir / "piece.csd",
               "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 64\nnchnls = 2\n"
               "0dbfs = 1\n" +
                   includes + "</CsInstruments>\n<CsScore>\ni \"Dx7Control\" 0 0 " + c.control +
                   " \"pan\" 0\ni " + c.note +
                   " 0 0.5 8.09 127\ne 0.6\n</CsScore>\n"
                   "</CsoundSynthesizer>\n");
    const RunResult run =
        run_program(dir.path(), {"csound", "-d", "-f", "-W", "-o", "piece.wav", "piece.csd"}, true);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(complaints_in(run.output).size(), c.warns ? 1U : 0U) << run.output;
    EXPECT_NEAR(peak(read_sound(dir / "piece.wav", 0).samples), c.left / 8, 0.002);
    EXPECT_NEAR(peak(read_sound(dir / "piece.wav", 1).samples), c.right / 8, 0.002);
  }
}

// Controls from the score (Dx7Control), by the instrument's name or
// number: a bend ramped up by the bend range, the wheel bringing in the
// LFO's vibrato, the sustain holding a note's release until it lifts,
// pressed before the note began or while its key was down.
TEST(Composer, ControlsFromTheScoreBendAddVibratoAndSustain) {
  voice_fields vibrato = sine_voice();
  vibrato.global.LFO_SPEED = 35;  // about 5 Hz
  vibrato.global.WAVE = 4;        // sine
  bank_voices voices{};
  voices.fill(vibrato);
  TempDir dir;
  const Render r = play(dir, make_dump(voices), "",
                        "i \"bank_01\" 0 2 8.09 100\n"
                        "i \"Dx7Control\" 0.5 0.5 \"bank_01\" \"bend\" 0 1\n"
                        "i 102 2.5 1.5 8.09 100\n"
                        "i \"Dx7Control\" 2.5 0 \"bank_02\" \"wheel\" 127\n"  // the name of 102
                        "i \"Dx7Control\" 4.4 0 \"bank_03\" \"sustain\" 127\n"
                        "i \"bank_03\" 4.5 0.3 8.09 100\n"
                        "i \"Dx7Control\" 5.5 0 \"bank_03\" \"sustain\" 0\n"
                        "i \"bank_04\" 6 0.3 8.09 100\n"
                        "i \"Dx7Control\" 6.1 0 \"bank_04\" \"sustain\" 127\n"
                        "i \"Dx7Control\" 7 0 \"bank_04\" \"sustain\" 0\n"
                        "e 7.5\n");
  ASSERT_TRUE(clean(r, "the controls"));
  EXPECT_NEAR(pitch_error(excerpt(r.sound, 0.1, 0.45), r.sound.rate, 440), 0, 1);
  EXPECT_NEAR(pitch_error(excerpt(r.sound, 1.1, 1.9), r.sound.rate, 493.883), 0, 1) << "bent";
  // The vibrato: the cycles' pitch moves by tens of cents, where the bent
  // note's held still.
  const auto spread = [&](double from, double to) {
    const std::vector<double> hz = cycle_frequencies(excerpt(r.sound, from, to), r.sound.rate);
    const auto [low, high] = std::minmax_element(hz.begin(), hz.end());
    return 1200 * std::log2(*high / *low);
  };
  EXPECT_LT(spread(1.1, 1.9), 2);
  EXPECT_GT(spread(3.0, 3.9), 20);
  // Held by the sustain past its length, released when it lifts.
  EXPECT_GT(level_db(excerpt(r.sound, 5.2, 5.45)), -30) << "held";
  EXPECT_LT(level_db(excerpt(r.sound, 5.6, 5.9)), -80) << "released";
  // Pressed after the note began, as a pianist's pedal: held as well.
  EXPECT_GT(level_db(excerpt(r.sound, 6.6, 6.95)), -30) << "held, pressed after the note began";
  EXPECT_LT(level_db(excerpt(r.sound, 7.1, 7.4)), -80) << "released, pressed after the note began";
}

// Including a bank's orchestra starts quietly at -d alone: Csound lists
// every table a piece makes as it starts (84 lines for a bank), so the
// orchestra makes none, and it warns of nothing nor prints what reads as
// a fault.
TEST(Composer, IncludingAnOrchestraListsNoTables) {
  TempDir dir;
  const Render r = play(dir, sine_bank(), "massign 1, \"bank_02\"\n",
                        "i \"Dx7Control\" 0 0 \"bank_01\" \"pan\" 0.3\n"
                        "i \"bank_01\" 0 0.2 8.09 100\ni 103 0.1 0.2 8.00 100\ne 0.4\n");
  ASSERT_TRUE(clean(r, "the piece"));
  EXPECT_EQ(r.log.find("ftable"), std::string::npos) << r.log;
  // (a label before an opcode's definition: "Unknown TREE node ... in root")
  EXPECT_EQ(r.log.find("Unknown"), std::string::npos) << r.log;
  EXPECT_GT(peak(r.sound.samples), 0.05);
}

// dx7.udo as a library: the orchestra and score in its opening comment
// run as they stand beside the file, cleanly, and play its organ at the
// note's pitch.
TEST(Composer, TheOpcodesOpeningExampleRunsAsWritten) {
  const std::string udo = read_file(UDO_FILE);
  // The lines from ";   ; NAME" to the next empty comment line, less ";   ".
  const auto part = [&udo](const std::string& name) {
    const std::size_t from = udo.find(";   ; " + name + "\n");
    if (from == std::string::npos) return std::string();
    std::string text;
    for (std::size_t at = udo.find('\n', from) + 1; udo.compare(at, 2, ";\n") != 0;) {
      const std::size_t end = udo.find('\n', at);
      text += udo.substr(at + 4, end - at - 4) + "\n";
      at = end + 1;
    }
    return text;
  };
  const std::string orchestra = part("organ.orc");
  const std::string score = part("organ.sco");
  ASSERT_NE(orchestra, "");
  ASSERT_NE(score, "");
  TempDir dir;
  write_text(dir / "dx7.udo", udo);
  write_text(dir / "organ.orc", orchestra);
  write_text(dir / "organ.sco", score);
  const RunResult run = run_program(
      dir.path(), {"csound", "-d", "-f", "-W", "-o", "organ.wav", "organ.orc", "organ.sco"}, true);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(complaints_in(run.output), std::vector<std::string>{});
  const Sound sound = read_sound(dir / "organ.wav");
  const std::vector<double> note = excerpt(sound, 0.1, 0.9);
  EXPECT_NEAR(pitch_error(note, sound.rate, 440), 0, 1);
  EXPECT_GT(level_db(note), -30);
}

// The README's piece of controls from the score, as printed there: the
// cello goes up a whole tone with the bend and keeps it.
TEST(Composer, TheReadmesControlPieceBendsItsNote) {
  const std::string document = indented_block(read_file(README_FILE), "score-controls");
  ASSERT_FALSE(document.empty());
  TempDir dir;
  write_file(dir / "demo.syx", demo_bank());
  ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "demo.syx"}).status, 0);
  write_text(dir / "bend.csd", document);
  const RunResult run =
      run_program(dir.path(), {"csound", "-d", "-f", "-W", "-o", "bend.wav", "bend.csd"}, true);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(complaints_in(run.output), std::vector<std::string>{});
  const Sound sound = read_sound(dir / "bend.wav");
  EXPECT_NEAR(pitch_error(excerpt(sound, 0.5, 0.95), sound.rate, 261.626), 0, 2);
  EXPECT_NEAR(pitch_error(excerpt(sound, 1.5, 1.95), sound.rate, 293.665), 0, 2);
}

}  // namespace
