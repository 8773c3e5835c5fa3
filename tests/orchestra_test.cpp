// Plays scores through the generated orchestras with the real Csound and
// measures the sound: pitch, which operators are heard, where modulation
// and feedback go, levels and envelopes, and that whole banks render
// cleanly. Skipped without csound (see csound_main.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "algorithm_chart.h"
#include "bank/voice.h"
#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "render_helpers.h"
#include "run_helpers.h"
#include "score/header.h"
#include "score/instrument.h"
#include "score/operator_tables.h"
#include "score/score_stream.h"
#include "wav_measure.h"

namespace {

constexpr double kCent = 1.0 / 1200;  // in octaves
constexpr int kOperators = static_cast<int>(kOperatorCount);

// The share of harmonics 2 to 8 in a tone at `f` Hz: their amplitudes'
// root sum of squares over the fundamental's.
double harmonic_share(const std::vector<double>& tone, double rate, double f) {
  double sum = 0;
  for (int h = 2; h <= 8; ++h) sum += std::pow(tone_amplitude(tone, rate, h * f), 2);
  return std::sqrt(sum) / tone_amplitude(tone, rate, f);
}

TEST(Orchestras, PitchFollowsTheNoteAndTheFrequencyFactor) {
  // The pitches of the test phrase, a note each on algorithm 32 with only
  // operator 1 heard at ratio 1 and no detune.
  const double kPitches[] = {6.07, 6.08, 7.03, 7.04, 7.11, 8.00, 8.07, 8.08, 9.03, 9.00};
  voice_fields voice = quiet_voice(32);
  op(voice, 1).OUTPUT_LEV = 99;
  std::vector<Note> notes;
  for (std::size_t i = 0; i < std::size(kPitches); ++i)
    notes.push_back({0.4 * static_cast<double>(i), 0.3, kPitches[i], 87});
  std::vector<Job> jobs = {{score_for(voice, notes), 32, ""}};

  // The frequency factor of operator 1 against a note at 8.00.
  struct Factor {
    unsigned mode, coarse, fine;
    double times_note;  // the expected multiple of the note's frequency
    double fixed_hz;    // or the fixed frequency
  };
  const Factor kFactors[] = {
      {0, 0, 0, 0.5, 0},   // coarse 0 is half the note
      {0, 2, 0, 2, 0},     // coarse 2 doubles it
      {0, 1, 50, 1.5, 0},  // fine 50 adds half
      {1, 2, 0, 0, 100},   // fixed mode, coarse 2: 100 Hz whatever the note
  };
  for (const Factor& f : kFactors) {
    voice_fields v = voice;
    op(v, 1).OSC_MODE = static_cast<std::uint8_t>(f.mode);
    op(v, 1).FREQ_COARSE = static_cast<std::uint8_t>(f.coarse);
    op(v, 1).FREQ_FINE = static_cast<std::uint8_t>(f.fine);
    jobs.push_back({score_for(v, {{0, 0.4, 8.00, 87}}), 32, ""});
  }
  const std::vector<Render> renders = render_all(jobs);

  ASSERT_TRUE(clean(renders[0], "test-phrase pitches"));
  for (std::size_t i = 0; i < std::size(kPitches); ++i) {
    const double measured =
        zero_crossing_frequency(excerpt(renders[0].sound, 0.4 * static_cast<double>(i) + 0.05,
                                        static_cast<double>(i) * 0.4 + 0.28),
                                renders[0].sound.rate);
    EXPECT_NEAR(std::log2(measured / pitch_hz(kPitches[i])), 0, kCent) << "pitch " << kPitches[i];
  }
  for (std::size_t i = 0; i < std::size(kFactors); ++i) {
    const Factor& f = kFactors[i];
    const Render& r = renders[i + 1];
    if (!clean(r, "factor row " + std::to_string(i))) continue;
    const double expected = f.mode == 0 ? f.times_note * pitch_hz(8.00) : f.fixed_hz;
    const double measured = zero_crossing_frequency(excerpt(r.sound, 0.05, 0.38), r.sound.rate);
    EXPECT_NEAR(std::log2(measured / expected), 0, kCent) << "factor row " << i;
  }
}

TEST(Orchestras, OnlyCarriersAreHeardAndOnlyTheFeedbackOperatorIsRich) {
  // Each operator alone at output level 99, with feedback 7: heard exactly
  // when it is a carrier, and with harmonics exactly when it is also the
  // operator the feedback goes into.
  std::vector<Job> jobs;
  for (int a = 1; a <= 32; ++a) {
    for (int n = 1; n <= kOperators; ++n) {
      voice_fields v = quiet_voice(a);
      op(v, n).OUTPUT_LEV = 99;
      v.global.FEEDBACK = 7;
      jobs.push_back({score_for(v, {{0, 0.15, 8.00, 87}}), a, ""});
    }
  }
  const std::vector<Render> renders = render_all(jobs);
  for (int a = 1; a <= 32; ++a) {
    for (int n = 1; n <= kOperators; ++n) {
      const std::string what = "algorithm " + std::to_string(a) + " operator " + std::to_string(n);
      const Render& r = renders[static_cast<std::size_t>((a - 1) * kOperators + n - 1)];
      if (!clean(r, what)) continue;
      const std::vector<double> tone = excerpt(r.sound, 0.02, 0.14);
      if (chart_carrier(a, n)) {
        EXPECT_GT(rms(tone), 1e-3) << what << " is a carrier but silent";
        const bool rich = harmonic_share(tone, r.sound.rate, pitch_hz(8.00)) > 0.01;
        const bool feedback_here =
            chart_feedback_target(a) == n && chart_feedback_path(a).size() == 1;
        EXPECT_EQ(rich, feedback_here)
            << what << ": harmonic share " << harmonic_share(tone, r.sound.rate, pitch_hz(8.00));
      } else {
        EXPECT_EQ(peak(r.sound.samples), 0) << what << " is not a carrier but heard";
      }
    }
  }
}

TEST(Orchestras, ModulatorsPutSidebandsExactlyWhereTheyAreConnected) {
  // For every carrier c of every algorithm and every other operator m: c at
  // ratio 1 and m at ratio 3, both at level 99, the rest silent. When m
  // modulates c the tone has sidebands at f + 3f and |f - 3f|; otherwise
  // there is nothing at 2f or 4f.
  struct Case {
    int algorithm, carrier, modulator;
  };
  std::vector<Case> cases;
  std::vector<Job> jobs;
  for (int a = 1; a <= 32; ++a) {
    for (int c = 1; c <= kOperators; ++c) {
      if (!chart_carrier(a, c)) continue;
      for (int m = 1; m <= kOperators; ++m) {
        if (m == c) continue;
        voice_fields v = quiet_voice(a);
        op(v, c).OUTPUT_LEV = 99;
        op(v, m).OUTPUT_LEV = 99;
        op(v, m).FREQ_COARSE = 3;
        cases.push_back({a, c, m});
        jobs.push_back({score_for(v, {{0, 0.2, 7.09, 87}}), a, ""});
      }
    }
  }
  const std::vector<Render> renders = render_all(jobs);
  const double f = pitch_hz(7.09);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    const std::string what = "algorithm " + std::to_string(k.algorithm) + ": " +
                             std::to_string(k.modulator) + ">" + std::to_string(k.carrier);
    if (!clean(renders[i], what)) continue;
    const std::vector<double> tone = excerpt(renders[i].sound, 0.03, 0.19);
    const double rate = renders[i].sound.rate;
    const double top = peak(tone);
    const double above = tone_amplitude(tone, rate, 4 * f) / top;
    const double below = tone_amplitude(tone, rate, 2 * f) / top;
    if (chart_link(k.algorithm, k.modulator, k.carrier)) {
      EXPECT_GT(above, 0.01) << what << " connected, but no sideband at f + 3f";
      EXPECT_GT(below, 0.01) << what << " connected, but no sideband at |f - 3f|";
    } else {
      EXPECT_LT(std::max(above, below), 1e-4) << what << " not connected, but sidebands";
    }
  }
}

TEST(Orchestras, ModulationTravelsAlongTheChartsChains) {
  // For every modulator x, the chain from x along its links down to a
  // carrier is set to sound, modulators at level 60 (small indices, no
  // aliasing), everything at ratio 1. Another modulator m at ratio 1.5 and
  // level 60 adds components at odd multiples of f / 2 exactly when it
  // links into the chain; otherwise the tone keeps to multiples of f.
  struct Case {
    int algorithm, modulator;
    std::vector<int> chain;
  };
  std::vector<Case> cases;
  std::vector<Job> jobs;
  for (int a = 1; a <= 32; ++a) {
    for (int x = 1; x <= kOperators; ++x) {
      if (chart_carrier(a, x)) continue;
      std::vector<int> chain = {x};
      while (!chart_carrier(a, chain.back())) {
        int next = 1;
        while (!chart_link(a, chain.back(), next)) ++next;
        chain.push_back(next);
      }
      for (int m = 1; m <= kOperators; ++m) {
        if (chart_carrier(a, m) || std::find(chain.begin(), chain.end(), m) != chain.end())
          continue;
        voice_fields v = quiet_voice(a);
        for (const int n : chain) op(v, n).OUTPUT_LEV = chart_carrier(a, n) ? 99 : 60;
        op(v, m).OUTPUT_LEV = 60;
        op(v, m).FREQ_FINE = 50;
        cases.push_back({a, m, chain});
        jobs.push_back({score_for(v, {{0, 0.2, 8.09, 87}}), a, ""});
      }
    }
  }
  const std::vector<Render> renders = render_all(jobs);
  const double f = pitch_hz(8.09);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    std::string what = "algorithm " + std::to_string(k.algorithm) + ": " +
                       std::to_string(k.modulator) + " and the chain";
    bool linked = false;
    for (const int n : k.chain) {
      what += " " + std::to_string(n);
      linked = linked || chart_link(k.algorithm, k.modulator, n);
    }
    if (!clean(renders[i], what)) continue;
    const std::vector<double> tone = excerpt(renders[i].sound, 0.03, 0.19);
    double halves = 0;
    for (int h = 1; h <= 15; h += 2) {
      halves = std::max(halves, tone_amplitude(tone, renders[i].sound.rate, h * f / 2));
    }
    halves /= peak(tone);
    if (linked) {
      EXPECT_GT(halves, 1e-3) << what << ": linked, but the modulator is not heard";
    } else {
      EXPECT_LT(halves, 1e-4) << what << ": not linked, but the modulator is heard";
    }
  }
}

TEST(Orchestras, FeedbackGoesIntoTheOperatorOfTheChart) {
  // All six operators at level 99, feedback 0 against 7. Feedback changes
  // the sound; with the operator it goes into silenced it changes nothing.
  std::vector<Job> jobs;
  for (int a = 1; a <= 32; ++a) {
    for (const bool silenced : {false, true}) {
      for (const unsigned feedback : {0u, 7u}) {
        voice_fields v = quiet_voice(a);
        for (int n = 1; n <= kOperators; ++n) op(v, n).OUTPUT_LEV = 99;
        if (silenced) op(v, chart_feedback_target(a)).OUTPUT_LEV = 0;
        v.global.FEEDBACK = static_cast<std::uint8_t>(feedback);
        jobs.push_back({score_for(v, {{0, 0.1, 8.00, 87}}), a, ""});
      }
    }
  }
  const std::vector<Render> renders = render_all(jobs);
  for (int a = 1; a <= 32; ++a) {
    for (const bool silenced : {false, true}) {
      const std::size_t i = static_cast<std::size_t>((a - 1) * 4 + (silenced ? 2 : 0));
      const std::string what =
          "algorithm " + std::to_string(a) + (silenced ? ", target silenced" : "");
      if (!clean(renders[i], what) || !clean(renders[i + 1], what)) continue;
      const std::vector<double>& without = renders[i].sound.samples;
      const std::vector<double>& with = renders[i + 1].sound.samples;
      ASSERT_EQ(without.size(), with.size()) << what;
      double difference = 0;
      for (std::size_t s = 0; s < with.size(); ++s)
        difference = std::max(difference, std::fabs(with[s] - without[s]));
      if (silenced) {
        EXPECT_LT(difference, 1e-6) << what;  // rounding only: -120 dB
      } else {
        EXPECT_GT(difference, 1e-3) << what;
      }
    }
  }
}

TEST(Orchestras, FeedbackHarmonicsGrowWithTheAmount) {
  // Operator 6 of algorithm 32 alone, the operator the feedback goes into,
  // at feedback 0 to 7.
  std::vector<Job> jobs;
  for (unsigned feedback = 0; feedback <= 7; ++feedback) {
    voice_fields v = quiet_voice(32);
    op(v, 6).OUTPUT_LEV = 99;
    v.global.FEEDBACK = static_cast<std::uint8_t>(feedback);
    jobs.push_back({score_for(v, {{0, 0.3, 8.00, 87}}), 32, ""});
  }
  const std::vector<Render> renders = render_all(jobs);
  const double f = pitch_hz(8.00);
  double last_share = -1;
  for (unsigned feedback = 0; feedback <= 7; ++feedback) {
    const Render& r = renders[feedback];
    const std::string what = "feedback " + std::to_string(feedback);
    if (!clean(r, what)) continue;
    const std::vector<double> tone = excerpt(r.sound, 0.02, 0.28);
    const double share = harmonic_share(tone, r.sound.rate, f);
    if (feedback == 0) {
      for (int h = 2; h <= 8; ++h) {
        EXPECT_LT(decibels(tone_amplitude(tone, r.sound.rate, h * f),
                           tone_amplitude(tone, r.sound.rate, f)),
                  -40)
            << "harmonic " << h << " without feedback";
      }
    }
    if (feedback == 7) {
      EXPECT_GT(decibels(tone_amplitude(tone, r.sound.rate, 2 * f),
                         tone_amplitude(tone, r.sound.rate, f)),
                -20)
          << "feedback 7 leaves the second harmonic weak";
    }
    // At 7 the tone turns towards noise, and its harmonics no longer grow
    // (the instrument's do not either).
    if (feedback <= 6) {
      EXPECT_GT(share, last_share) << what << " has no more harmonics than the step below";
    }
    last_share = share;
  }
}

// The level of `sound` in blocks of `block` seconds: each block's peak.
std::vector<double> block_peaks(const Sound& sound, double block) {
  std::vector<double> peaks;
  for (double t = 0; t + block <= static_cast<double>(sound.samples.size()) / sound.rate;
       t += block) {
    peaks.push_back(peak(excerpt(sound, t, t + block)));
  }
  return peaks;
}

TEST(Orchestras, OutputLevelsStepByAboutThreeQuartersOfADecibel) {
  // Algorithm 32: operator 1 at level 99, operator 2 at level 87 an octave
  // up, in one note; and a voice with every level 0.
  voice_fields v = quiet_voice(32);
  op(v, 1).OUTPUT_LEV = 99;
  op(v, 2).OUTPUT_LEV = 87;
  op(v, 2).FREQ_COARSE = 2;
  const std::vector<Render> renders =
      render_all({{score_for(v, {{0, 0.3, 8.00, 87}}), 32, ""},
                  {score_for(quiet_voice(32), {{0, 0.3, 8.00, 87}}), 32, ""}});
  ASSERT_TRUE(clean(renders[0], "99 against 87"));
  const std::vector<double> tone = excerpt(renders[0].sound, 0.02, 0.28);
  const double f = pitch_hz(8.00);
  EXPECT_NEAR(decibels(tone_amplitude(tone, renders[0].sound.rate, f),
                       tone_amplitude(tone, renders[0].sound.rate, 2 * f)),
              12 * 0.75, 2);
  ASSERT_TRUE(clean(renders[1], "all levels 0"));
  EXPECT_EQ(peak(renders[1].sound.samples), 0);
}

TEST(Orchestras, EnvelopesFollowTheirRatesAndLevels) {
  // Operator 1 of algorithm 32 alone, fixed at 1000 Hz so that each
  // millisecond holds one cycle.
  voice_fields base = quiet_voice(32);
  op(base, 1).OUTPUT_LEV = 99;
  op(base, 1).OSC_MODE = 1;
  op(base, 1).FREQ_COARSE = 3;
  constexpr double kBlock = 0.001;

  // Attack: rate 1 at 99, 70 and 50, time to 90% of the held level.
  const unsigned kAttackRates[] = {99, 70, 50};
  // Decay to L3 0 while the key is down.
  voice_fields decay = base;
  op(decay, 1).OP_EG_R3 = 60;
  op(decay, 1).OP_EG_L3 = 0;
  // Release: held at 99, then to 0 at rate 4 of 45, 60 and 75.
  const unsigned kReleaseRates[] = {45, 60, 75};
  constexpr double kHeld = 0.3;

  std::vector<Job> jobs;
  for (const unsigned r1 : kAttackRates) {
    voice_fields v = base;
    op(v, 1).OP_EG_R1 = static_cast<std::uint8_t>(r1);
    jobs.push_back({score_for(v, {{0, 1.0, 8.00, 87}}), 32, ""});
  }
  jobs.push_back({score_for(decay, {{0, 1.5, 8.00, 87}}), 32, ""});
  for (const unsigned r4 : kReleaseRates) {
    voice_fields v = base;
    op(v, 1).OP_EG_R4 = static_cast<std::uint8_t>(r4);
    jobs.push_back({score_for(v, {{0, kHeld, 8.00, 87}}), 32, ""});
  }
  const std::vector<Render> renders = render_all(jobs);

  double last_attack = 0;
  for (std::size_t i = 0; i < std::size(kAttackRates); ++i) {
    const std::string what = "R1 " + std::to_string(kAttackRates[i]);
    if (!clean(renders[i], what)) continue;
    const std::vector<double> level = block_peaks(renders[i].sound, kBlock);
    const double held = level.at(static_cast<std::size_t>(0.9 / kBlock));
    const std::size_t reached = static_cast<std::size_t>(
        std::find_if(level.begin(), level.end(), [&](double x) { return x >= 0.9 * held; }) -
        level.begin());
    const double attack = static_cast<double>(reached + 1) * kBlock;
    if (i == 0) {
      EXPECT_LE(attack, 0.010) << what;
    }
    EXPECT_GT(attack, last_attack) << what << " is not slower than the rate above";
    last_attack = attack;
  }

  const Render& d = renders[std::size(kAttackRates)];
  if (clean(d, "L3 0")) {
    const double start = peak(excerpt(d.sound, 0.02, 0.05));
    EXPECT_GT(start, 0.01);
    EXPECT_LT(peak(excerpt(d.sound, 0.2, 0.25)), 0.9 * start) << "no decay towards L3";
    EXPECT_EQ(peak(excerpt(d.sound, 1.3, 1.5)), 0) << "still heard at L3 0 while held";
  }

  double last_fall = 1e9;
  for (std::size_t i = 0; i < std::size(kReleaseRates); ++i) {
    const Render& r = renders[std::size(kAttackRates) + 1 + i];
    const std::string what = "R4 " + std::to_string(kReleaseRates[i]);
    if (!clean(r, what)) continue;
    const std::vector<double> level = block_peaks(r.sound, kBlock);
    const std::size_t off = static_cast<std::size_t>(kHeld / kBlock);
    const double held = level.at(off - 1);
    EXPECT_NEAR(decibels(level.at(off - 50), held), 0, 0.1)
        << what << ": not held before the release";
    // Times after the key is let go until the level is 10 and 20 dB down.
    const auto time_to_fall = [&](double db) {
      std::size_t i_block = off;
      while (i_block < level.size() && decibels(level[i_block], held) > -db) ++i_block;
      return static_cast<double>(i_block - off) * kBlock;
    };
    const double ten = time_to_fall(10);
    const double twenty = time_to_fall(20);
    EXPECT_GT(ten, 0.003) << what << ": cut off rather than released";
    // The level falls by equal decibels in equal times.
    EXPECT_NEAR(ten / twenty, 0.5, 0.15) << what;
    EXPECT_LT(twenty, last_fall) << what << " is not faster than the rate below";
    last_fall = twenty;
  }
}

// How a tone's pitch swings: half its range in cents, and how many times a
// second it rises through the middle of that range.
struct Vibrato {
  double cents;
  double hz;
};

Vibrato vibrato_of(const std::vector<double>& tone, double rate) {
  const std::vector<double> f = cycle_frequencies(tone, rate);
  if (f.size() < 2) return {0, 0};
  const auto [low, high] = std::minmax_element(f.begin(), f.end());
  const double middle = std::sqrt(*low * *high);
  int rises = 0;
  for (std::size_t i = 1; i < f.size(); ++i) rises += f[i - 1] < middle && f[i] >= middle ? 1 : 0;
  return {600 * std::log2(*high / *low), rises * rate / static_cast<double>(tone.size())};
}

TEST(Orchestras, TheLfoSwingsThePitchByItsDepthSpeedAndDelay) {
  // Operator 1 of algorithm 32 alone, with the LFO set by p7 to p9.
  struct Setting {
    unsigned delay, depth, speed;
  };
  const Setting kSettings[] = {
      {0, 0, 35},    // 0: no depth, no vibrato
      {0, 99, 35},   // 1: full depth
      {0, 50, 35},   // 2: half depth, about half the swing
      {0, 99, 70},   // 3: faster speed, faster swing
      {60, 99, 35},  // 4: delayed: steady for 0.46 s, full after 1.13 s
  };
  constexpr double kLength = 4.0;
  std::vector<Job> jobs;
  for (const Setting& s : kSettings) {
    voice_fields v = quiet_voice(32);
    op(v, 1).OUTPUT_LEV = 99;
    v.global.LFO_DELAY = static_cast<std::uint8_t>(s.delay);
    v.global.LF_PT_MOD_DEP = static_cast<std::uint8_t>(s.depth);
    v.global.LFO_SPEED = static_cast<std::uint8_t>(s.speed);
    jobs.push_back({score_for(v, {{0, kLength, 8.00, 87}}), 32, ""});
  }
  const std::vector<Render> renders = render_all(jobs);
  for (std::size_t i = 0; i < renders.size(); ++i) {
    ASSERT_TRUE(clean(renders[i], "LFO setting " + std::to_string(i)));
  }
  const auto swing = [&](std::size_t i, double from, double to) {
    return vibrato_of(excerpt(renders[i].sound, from, to), renders[i].sound.rate);
  };
  EXPECT_LT(swing(0, 0.1, kLength).cents, 0.5);
  const Vibrato full = swing(1, 0.1, kLength);
  EXPECT_GT(full.cents, 10);
  EXPECT_NEAR(swing(2, 0.1, kLength).cents / full.cents, 0.5, 0.1);
  const Vibrato fast = swing(3, 0.1, kLength);
  EXPECT_GT(full.hz, 0.06);
  EXPECT_GT(fast.hz, full.hz);
  EXPECT_LT(fast.hz, 50);
  EXPECT_LT(swing(4, 0.1, 0.42).cents, 0.5) << "the delayed LFO swings at once";
  EXPECT_NEAR(swing(4, kLength - 1, kLength).cents, full.cents, 0.1 * full.cents)
      << "the delayed LFO never reaches its depth";
}

TEST(Orchestras, VelocityAndKeyScaleAsTheirSensitivitiesSay) {
  // Operator 1 of algorithm 32 alone, two notes per voice: loud and soft at
  // one key for velocity, low and high keys for rate scaling (a decay of
  // rate 2 at 50 towards level 0).
  const unsigned kVelocitySens[] = {0, 3, 7};
  const unsigned kRateScale[] = {0, 7};
  std::vector<Job> jobs;
  for (const unsigned sens : kVelocitySens) {
    voice_fields v = quiet_voice(32);
    op(v, 1).OUTPUT_LEV = 99;
    op(v, 1).KEY_VEL_SENS = static_cast<std::uint8_t>(sens);
    jobs.push_back({score_for(v, {{0, 0.3, 8.00, 127}, {0.5, 0.3, 8.00, 40}}), 32, ""});
  }
  for (const unsigned scale : kRateScale) {
    voice_fields v = quiet_voice(32);
    op(v, 1).OUTPUT_LEV = 99;
    op(v, 1).OSC_MODE = 1;  // fixed at 1000 Hz: a cycle each millisecond at any key
    op(v, 1).FREQ_COARSE = 3;
    op(v, 1).OP_EG_R2 = 50;
    op(v, 1).OP_EG_L2 = 0;
    op(v, 1).OSC_RATE_SCALE = static_cast<std::uint8_t>(scale);
    jobs.push_back({score_for(v, {{0, 1.5, 6.00, 87}, {2, 1.5, 9.00, 87}}), 32, ""});
  }
  const std::vector<Render> renders = render_all(jobs);

  double last_drop = -1;
  for (std::size_t i = 0; i < std::size(kVelocitySens); ++i) {
    const std::string what = "velocity sensitivity " + std::to_string(kVelocitySens[i]);
    if (!clean(renders[i], what)) continue;
    const Sound& s = renders[i].sound;
    const double drop = decibels(rms(excerpt(s, 0.05, 0.25)), rms(excerpt(s, 0.55, 0.75)));
    if (kVelocitySens[i] == 0) {
      EXPECT_NEAR(drop, 0, 0.1) << what;
    } else {
      EXPECT_GT(drop, last_drop + 3) << what << ": a soft note is not softer enough";
    }
    last_drop = drop;
  }

  for (std::size_t i = 0; i < std::size(kRateScale); ++i) {
    const std::string what = "rate scaling " + std::to_string(kRateScale[i]);
    const Render& r = renders[std::size(kVelocitySens) + i];
    if (!clean(r, what)) continue;
    // Seconds from a note's start until it is 20 dB below its first peak.
    const auto fall = [&](double start) {
      const std::vector<double> level = block_peaks(r.sound, 0.001);
      const std::size_t first = static_cast<std::size_t>(start / 0.001);
      const double top = *std::max_element(level.begin() + static_cast<std::ptrdiff_t>(first),
                                           level.begin() + static_cast<std::ptrdiff_t>(first) + 20);
      std::size_t at = first;
      while (at < level.size() && decibels(level[at], top) > -20) ++at;
      return static_cast<double>(at - first) * 0.001;
    };
    const double low = fall(0);
    const double high = fall(2);
    if (kRateScale[i] == 0) {
      EXPECT_NEAR(high / low, 1, 0.05) << what << ": the key changes the rate";
    } else {
      EXPECT_LT(high, 0.7 * low) << what << ": the high key does not decay faster";
    }
  }
}

TEST(Orchestras, OverlappingLoudNotesStayBelowFullScale) {
  // Eleven notes at once, as many as the test phrase holds, on one pitch
  // and in phase, every operator of algorithm 32 at level 99: their sum is
  // limited rather than clipped.
  voice_fields v = quiet_voice(32);
  for (int n = 1; n <= kOperators; ++n) op(v, n).OUTPUT_LEV = 99;
  const std::vector<Note> notes(11, Note{0, 0.2, 8.00, 127});
  const std::vector<Render> renders = render_all({{score_for(v, notes), 32, ""}});
  ASSERT_TRUE(clean(renders[0], "eleven notes"));
  EXPECT_LT(peak(renders[0].sound.samples), 1.0);
  EXPECT_GT(peak(renders[0].sound.samples), 0.5) << "the sum should be loud";
}

TEST(Orchestras, DamagedVoicesRenderFiniteSamplesBelowFullScale) {
  // Single-voice dumps carry every field as a whole byte: values far past
  // the instrument's ranges reach the score and the document, and the
  // orchestras keep each to its range.
  voice_fields every_field_127{};
  std::memset(&every_field_127, 127, sizeof every_field_127);
  const auto on = [](voice_fields v, std::uint8_t algorithm) {
    v.global.ALGORITHM = algorithm;
    return v;
  };
  voice_fields feedback_40 = quiet_voice(1);
  op(feedback_40, 6).OUTPUT_LEV = 99;
  op(feedback_40, 5).OUTPUT_LEV = 99;
  op(feedback_40, 4).OUTPUT_LEV = 99;
  op(feedback_40, 3).OUTPUT_LEV = 99;
  feedback_40.global.FEEDBACK = 40;
  const struct {
    const char* what;
    voice_fields voice;
  } cases[] = {
      {"feedback 40 on a loud chain", feedback_40},
      {"every field 127, one carrier", on(every_field_127, 17)},     // algorithm 18
      {"every field 127, six carriers", on(every_field_127, 31)},    // algorithm 32
      {"every field 127, a feedback loop", on(every_field_127, 3)},  // algorithm 4
  };
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<Job> jobs;
  for (const auto& c : cases) {
    dirs.push_back(std::make_unique<TempDir>());
    const TempDir& dir = *dirs.back();
    write_file(dir / "voice.syx", make_single_voice_dump(c.voice));
    ASSERT_EQ(run_dx7sco(dir.path(), {"voice.syx"}).status, 0) << c.what;
    ASSERT_EQ(run_dx7sco(dir.path(), {"--csd", "voice.syx"}).status, 0) << c.what;
    char name[32];
    const int a = c.voice.global.ALGORITHM + 1;
    std::snprintf(name, sizeof name, "patch01ALG%02d", a);
    jobs.push_back({std::string(name) + ".sco", a, dir.path()});  // the score path
    jobs.push_back({std::string(name) + ".csd", 0, dir.path()});  // the whole voice
  }
  const std::vector<Render> renders = render_all(jobs);
  for (std::size_t i = 0; i < renders.size(); ++i) {
    const std::string what =
        std::string(cases[i / 2].what) + (i % 2 == 0 ? ", score" : ", document");
    if (!clean(renders[i], what)) continue;
    const std::vector<double>& samples = renders[i].sound.samples;
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](double x) {
      return std::isfinite(x);
    })) << what;
    EXPECT_LT(peak(samples), 1.0) << what;
  }
}

// The converter's scores of voices `first` to `last` (1..32) of a bank,
// each through the orchestra of its algorithm, render cleanly below full
// scale; with `all_heard`, as every voice of the demo bank is designed to
// be, each is heard too.
const struct BankScores {
  const char* name;  // the test's
  bool demo;         // the demo bank, or a random one
  std::size_t first, last;
} kBankScores[] = {
    // Each half a test of its own, so that the four render side by side.
    {"DemoVoices1To16", true, 1, 16},
    {"DemoVoices17To32", true, 17, 32},
    {"RandomVoices1To16", false, 1, 16},
    {"RandomVoices17To32", false, 17, 32},
};

// A failing row is named by its test's name.
void PrintTo(const BankScores& row, std::ostream* out) {
  *out << row.name;
}

class EveryBankScore : public ::testing::TestWithParam<BankScores> {};

TEST_P(EveryBankScore, RendersCleanlyBelowFullScale) {
  const BankScores& c = GetParam();
  const bank_voices voices = c.demo ? demo_voices() : random_voices(20261223);
  TempDir dir;
  write_file(dir / "bank.syx", make_dump(voices));
  const RunResult run = run_dx7sco(dir.path(), {"bank.syx"});
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<Job> jobs;
  std::vector<std::string> names;
  for (std::size_t v = c.first - 1; v < c.last; ++v) {
    const int a = voices[v].global.ALGORITHM + 1;
    const std::string score = score_file(v + 1, static_cast<unsigned>(a));
    jobs.push_back({score, a, dir.path()});
    names.push_back(score);
  }
  const std::vector<Render> renders = render_all(jobs);
  for (std::size_t i = 0; i < renders.size(); ++i) {
    if (!clean(renders[i], names[i])) continue;
    EXPECT_LT(peak(renders[i].sound.samples), 1.0) << names[i];
    if (c.demo) {  // every demo voice is designed to be heard
      EXPECT_GT(rms(renders[i].sound.samples), 1e-3) << names[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orchestras, EveryBankScore, ::testing::ValuesIn(kBankScores),
                         [](const ::testing::TestParamInfo<BankScores>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
