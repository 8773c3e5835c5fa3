// What the parts of a voice that the test scores do not carry do to the
// sound, when a document plays the whole voice: each row sets one parameter
// of a lone sine (operator 1 of algorithm 32) and measures the render.
// Skipped without csound (see csound_main.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render_helpers.h"
#include "wav_measure.h"

namespace {

constexpr double kMiddleC = 8.00;  // MIDI 60, the break point C3 of quiet_voice

// The pitch of each cycle in cents above `hz`.
std::vector<double> cents_above(const std::vector<double>& samples, double rate, double hz) {
  std::vector<double> cents;
  for (const double f : cycle_frequencies(samples, rate)) cents.push_back(1200 * std::log2(f / hz));
  return cents;
}

// The pitch of the first cycle of a note that starts at `start` seconds, in
// cents above `hz`; NaN, which fails any comparison, when no cycle is there.
double opening_cents(const Sound& sound, double start, double hz) {
  const std::vector<double> cents =
      cents_above(excerpt(sound, start, start + 0.05), sound.rate, hz);
  if (cents.empty()) ADD_FAILURE() << "no cycle at " << start << " s";
  return cents.empty() ? std::nan("") : cents.front();
}

double swing(const std::vector<double>& cents) {
  if (cents.empty()) return 0;
  const auto [low, high] = std::minmax_element(cents.begin(), cents.end());
  return *high - *low;
}

// Of the cycle-to-cycle pitch steps bigger than half the swing, the share
// that go up: a saw that falls slowly jumps up, one that rises jumps down.
double share_of_big_jumps_up(const std::vector<double>& cents) {
  const double half = swing(cents) / 2;
  int up = 0;
  int all = 0;
  for (std::size_t i = 1; i < cents.size(); ++i) {
    const double step = cents[i] - cents[i - 1];
    if (std::fabs(step) < half) continue;
    ++all;
    up += step > 0 ? 1 : 0;
  }
  return all == 0 ? 0.5 : static_cast<double>(up) / all;
}

// The share of cycles within a tenth of the swing of its lowest or highest
// pitch: near 1 for a square, about 0.2 for a triangle or a saw.
double share_at_the_extremes(const std::vector<double>& cents) {
  if (cents.empty()) return 0;
  const auto extremes = std::minmax_element(cents.begin(), cents.end());
  const double low = *extremes.first;
  const double high = *extremes.second;
  const double margin = (high - low) / 10;
  const auto count = std::count_if(cents.begin(), cents.end(),
                                   [&](double c) { return c < low + margin || c > high - margin; });
  return static_cast<double>(count) / static_cast<double>(cents.size());
}

// A voice to render: the lone sine at its full output, changed by `set`.
voice_fields sine(const std::function<void(voice_fields&)>& set) {
  voice_fields v = quiet_voice(32);
  op(v, 1).OUTPUT_LEV = 99;
  set(v);
  return v;
}

void with_vibrato(voice_fields& v, unsigned wave, unsigned sensitivity) {
  v.global.LF_PT_MOD_DEP = 99;
  v.global.LFO_SPEED = 20;  // 3.3 Hz
  v.global.WAVE = static_cast<std::uint8_t>(wave);
  v.global.LF_PT_MOD_SNS = static_cast<std::uint8_t>(sensitivity);
}

struct Case {
  const char* what;
  std::function<void(voice_fields&)> set;
  std::vector<Note> notes;
  // Checks the render against the plain sine's at middle C.
  std::function<void(const Sound& sound, const Sound& plain)> check;
};

TEST(WholeVoice, EachParameterChangesTheSoundAsTheInstrumentDoes) {
  const std::vector<Note> one_note = {{0, 1.5, kMiddleC, 100}};
  const double c = pitch_hz(kMiddleC);
  const Case kCases[] = {
      // Transpose +12 plays an octave higher.
      {"transpose +12", [](voice_fields& v) { v.global.TRANSPOSE = 36; }, one_note,
       [&](const Sound& s, const Sound&) {
         const double f = zero_crossing_frequency(excerpt(s, 0.1, 1.4), s.rate);
         EXPECT_NEAR(1200 * std::log2(f / c), 1200, 2);
       }},
      // Pitch-modulation sensitivity 0 leaves a full-depth LFO unheard; 3
      // swings the pitch.
      {"pitch modulation sensitivity 0", [](voice_fields& v) { with_vibrato(v, 0, 0); }, one_note,
       [&](const Sound& s, const Sound&) {
         EXPECT_LT(swing(cents_above(excerpt(s, 0.1, 1.4), s.rate, c)), 1);
       }},
      {"pitch modulation sensitivity 3", [](voice_fields& v) { with_vibrato(v, 0, 3); }, one_note,
       [&](const Sound& s, const Sound&) {
         // +-154 cents at depth 99 and sensitivity 3
         EXPECT_NEAR(swing(cents_above(excerpt(s, 0.1, 1.4), s.rate, c)), 308, 30);
       }},
      // A -LIN right curve lowers keys above the break point, by groups of
      // three keys, and leaves the keys below it alone.
      {"-LIN right curve",
       [](voice_fields& v) {
         op(v, 1).SCL_RGHT_DEPTH = 99;
         op(v, 1).SCL_RIGHT_CURVE = 0;
       },
       {{0, 0.5, 9.00, 100}, {1, 0.5, 7.00, 100}},
       [&](const Sound& s, const Sound&) {
         const double high = rms(excerpt(s, 0.1, 0.4));
         const double low = rms(excerpt(s, 1.1, 1.4));
         // C4 lies 5 groups above the break point: 39 steps, 29 dB.
         EXPECT_NEAR(decibels(high, low), -29.3, 1.5);
       }},
      // Pitch-envelope level 99 starts the note about four octaves high, and
      // it falls back to the key at its rate.
      {"pitch envelope level 99",
       [](voice_fields& v) {
         v.global.PITCH_EG_L1 = 99;
         v.global.PITCH_EG_L4 = 99;
         v.global.PITCH_EG_R2 = 70;  // 3.5 octaves a second
       },
       one_note,
       [&](const Sound& s, const Sound&) {
         const std::vector<double> early = cents_above(excerpt(s, 0.0, 0.02), s.rate, c);
         ASSERT_FALSE(early.empty());
         EXPECT_GT(early.front(), 3600);
         const double late = zero_crossing_frequency(excerpt(s, 1.3, 1.5), s.rate);
         EXPECT_NEAR(1200 * std::log2(late / c), 0, 2);
       }},
      // A square LFO holds the pitch at two values, a saw moves it one way
      // and jumps back.
      {"square LFO", [](voice_fields& v) { with_vibrato(v, 3, 6); }, one_note,
       [&](const Sound& s, const Sound&) {
         EXPECT_GT(share_at_the_extremes(cents_above(excerpt(s, 0.1, 1.4), s.rate, c)), 0.85);
       }},
      {"triangle LFO", [](voice_fields& v) { with_vibrato(v, 0, 6); }, one_note,
       [&](const Sound& s, const Sound&) {
         EXPECT_LT(share_at_the_extremes(cents_above(excerpt(s, 0.1, 1.4), s.rate, c)), 0.4);
       }},
      {"saw down LFO", [](voice_fields& v) { with_vibrato(v, 1, 6); }, one_note,
       [&](const Sound& s, const Sound&) {
         EXPECT_GT(share_of_big_jumps_up(cents_above(excerpt(s, 0.1, 1.4), s.rate, c)), 0.9);
       }},
      {"saw up LFO", [](voice_fields& v) { with_vibrato(v, 2, 6); }, one_note,
       [&](const Sound& s, const Sound&) {
         EXPECT_LT(share_of_big_jumps_up(cents_above(excerpt(s, 0.1, 1.4), s.rate, c)), 0.1);
       }},
      // With key sync every note starts the LFO at the top of its triangle;
      // without it, a note starting a third of a cycle later finds the LFO
      // elsewhere.
      {"LFO key sync",
       [](voice_fields& v) {
         with_vibrato(v, 0, 6);
         v.global.SYNC = 1;
       },
       {{0, 0.5, kMiddleC, 100}, {1.1, 0.5, kMiddleC, 100}},
       [&](const Sound& s, const Sound&) {
         const double first = opening_cents(s, 0, c);
         EXPECT_GT(first, 400);
         EXPECT_NEAR(first, opening_cents(s, 1.1, c), 20);
       }},
      {"no LFO key sync",
       [](voice_fields& v) {
         with_vibrato(v, 0, 6);
         v.global.SYNC = 0;
       },
       {{0, 0.5, kMiddleC, 100}, {1.1, 0.5, kMiddleC, 100}},
       [&](const Sound& s, const Sound&) {
         EXPECT_GT(std::fabs(opening_cents(s, 0, c) - opening_cents(s, 1.1, c)), 200);
       }},
      // Amplitude modulation swings the level of an operator that is
      // sensitive to it, by its depth.
      {"amplitude modulation",
       [](voice_fields& v) {
         op(v, 1).AMP_MOD_SENS = 2;
         v.global.LF_AM_MOD_DEP = 99;
         v.global.LFO_SPEED = 20;
       },
       one_note,
       [&](const Sound& s, const Sound& plain) {
         double low = 1;
         double high = 0;
         for (double t = 0.1; t < 1.4; t += 0.02) {
           const double level = rms(excerpt(s, t, t + 0.02));
           low = std::min(low, level);
           high = std::max(high, level);
         }
         // Sensitivity 2 at depth 99 takes 8% of the log level at the LFO's
         // low point and 1.2% at its high point: 6.1 dB, a little less in
         // windows of 20 ms.
         EXPECT_NEAR(decibels(high, low), 6.1, 1.0);
         EXPECT_LE(high, rms(excerpt(plain, 0.1, 1.4)) * 1.01);
       }},
  };
  std::vector<Job> jobs = {{document_for(sine([](voice_fields&) {}), one_note), 0, ""}};
  for (const Case& row : kCases) jobs.push_back({document_for(sine(row.set), row.notes), 0, ""});
  const std::vector<Render> renders = render_all(jobs);
  ASSERT_TRUE(clean(renders[0], "the plain sine"));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].what);
    if (clean(renders[i + 1], kCases[i].what))
      kCases[i].check(renders[i + 1].sound, renders[0].sound);
  }
}

}  // namespace
