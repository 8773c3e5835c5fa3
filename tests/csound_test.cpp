// Plays the scores of two banks through Csound with a probe orchestra and
// checks what Csound holds against the voices the banks were made from.
// Skipped without csound (see csound_main.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "run_helpers.h"
#include "score/instrument_fields.h"

namespace {

// What the probe printed, with Csound's own terminal escapes removed.
struct ProbeOutput {
  std::vector<std::vector<double>> notes;     // p1 to p25 of each note, in order
  std::map<int, int> lengths;                 // table number to ftlen
  std::map<int, std::vector<double>> tables;  // table number to its first 15 values
  std::vector<std::string> complaints;        // lines that report an error or warning
};

std::vector<double> numbers_after(const std::string& line, const std::string& tag) {
  std::istringstream in(line.substr(line.find(tag) + tag.size()));
  std::vector<double> values;
  for (double value; in >> value;) values.push_back(value);
  return values;
}

ProbeOutput parse(const std::string& output) {
  ProbeOutput probe;
  probe.complaints = complaints_in(output);
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.find("NOTE ") != std::string::npos) {
      probe.notes.push_back(numbers_after(line, "NOTE "));
    } else if (line.find("FTLEN ") != std::string::npos) {
      const std::vector<double> v = numbers_after(line, "FTLEN ");
      if (v.size() == 2) probe.lengths[static_cast<int>(v[0])] = static_cast<int>(v[1]);
    } else if (line.find("TABLE ") != std::string::npos) {
      std::vector<double> v = numbers_after(line, "TABLE ");
      if (!v.empty()) {
        const int table = static_cast<int>(v[0]);
        v.erase(v.begin());
        probe.tables[table] = v;
      }
    }
  }
  return probe;
}

// The frequency factor the instrument gives an operator, worked out from
// its definition rather than from the converter's tables.
double expected_frequency(const dx7_operator& op) {
  if (op.OSC_MODE == 0) {
    const double coarse = op.FREQ_COARSE == 0 ? 0.5 : op.FREQ_COARSE;
    return coarse * (1.0 + op.FREQ_FINE / 100.0);
  }
  double fine = std::round(std::pow(10.0, op.FREQ_FINE / 100.0) * 1000.0) / 1000.0;
  if (op.FREQ_FINE == 44) fine = 2.716;  // the instrument's own values
  if (op.FREQ_FINE == 94) fine = 8.718;
  return std::pow(10.0, op.FREQ_COARSE % 4) * fine;
}

// The test notes: p1, start and length in beats, pitch, velocity.
struct TestNote {
  double p1, start, length, pitch, velocity;
};
constexpr TestNote kPhrase[] = {
    {1, 0, 2.49, 6.00, 87},      {1.1, 1.00, 2.54, 6.07, 87}, {1.2, 2.00, 2.16, 6.08, 75},
    {1.3, 2.49, 2.20, 7.03, 90}, {1.4, 3.01, 2.20, 7.04, 74}, {1.5, 3.50, 2.18, 7.11, 90},
    {1, 4.01, 2.15, 8.00, 75},   {1.1, 4.24, 2.13, 8.07, 69}, {1.2, 4.50, 2.07, 8.08, 72},
    {1.3, 4.72, 2.09, 9.03, 90}, {1.4, 4.98, 2.16, 9.00, 79},
};

void expect_near(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << what;
}

void check_score(const std::string& dir, const std::string& score, const voice_fields& voice) {
  SCOPED_TRACE(score);
  const RunResult run =
      run_program(dir, {"csound", "-n", "-d", PROBE_ORCHESTRA, score}, /*with_errors=*/true);
  ASSERT_EQ(run.status, 0) << run.output;
  const ProbeOutput probe = parse(run.output);
  EXPECT_TRUE(probe.complaints.empty()) << probe.complaints.front();

  // f09's 129 points are 128 and a guard point, which ftlen leaves out.
  const std::map<int, int> lengths = {{1, 512}, {2, 128}, {3, 128}, {4, 128}, {5, 128}, {6, 128},
                                      {7, 128}, {8, 128}, {9, 128}, {10, 8},  {11, 8},  {12, 32},
                                      {13, 32}, {14, 32}, {15, 32}, {16, 32}, {17, 32}};
  EXPECT_EQ(probe.lengths, lengths);

  // What every note carries from p6 on, by p-field.
  const dx7_globals& g = voice.global;
  std::map<int, double> carried = {{6, 0},
                                   {kLfoDelayField, g.LFO_DELAY},
                                   {kPitchDepthField, g.LF_PT_MOD_DEP},
                                   {kLfoSpeedField, g.LFO_SPEED},
                                   {kFeedbackField, g.FEEDBACK}};
  for (int op = 0; op < 6; ++op) carried[kFirstOperatorField + op] = kFirstOperatorTable + op;
  for (std::size_t i = 0; i < std::size(kSharedFieldValues); ++i) {
    carried[kFirstSharedField + static_cast<int>(i)] = kSharedFieldValues[i];
  }
  ASSERT_EQ(carried.size(), static_cast<std::size_t>(kStatementFields - 5));
  ASSERT_EQ(probe.notes.size(), std::size(kPhrase));
  for (std::size_t n = 0; n < probe.notes.size(); ++n) {
    const std::vector<double>& p = probe.notes[n];
    const std::string note = "note " + std::to_string(n + 1);
    ASSERT_EQ(p.size(), static_cast<std::size_t>(kStatementFields)) << note;
    expect_near(p[0], kPhrase[n].p1, note + " p1");
    expect_near(p[1], kPhrase[n].start * kSecondsPerBeat, note + " p2");
    expect_near(p[2], kPhrase[n].length * kSecondsPerBeat, note + " p3");
    expect_near(p[kPitchField - 1], kPhrase[n].pitch, note + " p4");
    expect_near(p[kVelocityField - 1], kPhrase[n].velocity, note + " p5");
    for (const auto& [field, value] : carried) {
      expect_near(p[static_cast<std::size_t>(field - 1)], value,
                  note + " p" + std::to_string(field));
    }
  }

  ASSERT_EQ(probe.tables.size(), 6u);
  for (int table = kFirstOperatorTable; table < kFirstOperatorTable + 6; ++table) {
    // Table 12 is operator 1, stored last in the voice.
    const dx7_operator& op = voice.operators[static_cast<std::size_t>(17 - table)];
    const std::vector<double> expected = {
        1.0 * op.OUTPUT_LEV,    1.0 * op.KEY_VEL_SENS, 1.0 * op.OP_EG_R1,      1.0 * op.OP_EG_R2,
        1.0 * op.OP_EG_R3,      1.0 * op.OP_EG_R4,     1.0 * op.OP_EG_L1,      1.0 * op.OP_EG_L2,
        1.0 * op.OP_EG_L3,      1.0 * op.OP_EG_L4,     1.0 * op.AMP_MOD_SENS,  1.0 * op.OSC_MODE,
        expected_frequency(op), op.OSC_DETUNE - 7.0,   1.0 * op.OSC_RATE_SCALE};
    const std::vector<double>& values = probe.tables.at(table);
    ASSERT_EQ(values.size(), 15u) << "table " << table;
    for (std::size_t i = 0; i < 15; ++i) {
      // Csound echoes six decimals, as the score prints the frequency.
      EXPECT_NEAR(values[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i])))
          << "table " << table << " value " << i + 1;
    }
  }
}

void check_bank(const bank_voices& voices) {
  TempDir dir;
  write_file(dir / "bank.syx", make_dump(voices));
  const RunResult run = run_dx7sco(dir.path(), {"bank.syx"});
  ASSERT_EQ(run.status, 0) << run.output;
  for (std::size_t v = 0; v < voices.size(); ++v) {
    check_score(dir.path(), score_file(v + 1, voices[v].global.ALGORITHM + 1u), voices[v]);
  }
}

TEST(Csound, PlaysTheDemoBank) {
  check_bank(demo_voices());
}

TEST(Csound, PlaysRandomVoices) {
  check_bank(random_voices(20261222));
}

// The beats at which csound's score messages ("B  1.000 ..  2.000 T ...")
// say a section of events begins, or with `ends` where it ends.
std::vector<double> event_beats(const std::string& output, bool ends = false) {
  std::vector<double> beats;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("B ");
    const std::size_t dots = at == std::string::npos ? at : line.find(" .. ", at);
    if (dots == std::string::npos) continue;
    beats.push_back(std::stod(line.substr(ends ? dots + 4 : at + 2)));
  }
  return beats;
}

TEST(Csound, DocumentsRenderTheirTenNotes) {
  bank_voices voices = demo_voices();
  std::memcpy(voices[4].name, "</CsScore>", kNameSize);  // a tag that must not end the score
  std::memcpy(voices[3].name,
              "AB\xff\xff"
              "CDEFGH",
              kNameSize);  // nor Csound's end of input
  TempDir dir;
  write_file(dir / "bank.syx", make_dump(voices));
  ASSERT_EQ(run_dx7sco(dir.path(), {"--csd", "bank.syx"}).status, 0);
  // Two pairs (the renamed voice), a feedback loop and six carriers,
  // rendered side by side.
  const char* const documents[] = {"patch05ALG05", "patch12ALG04", "patch32ALG32"};
  std::vector<RunResult> runs(std::size(documents));
  side_by_side(std::size(documents), [&](std::size_t i) {
    runs[i] = run_program(dir.path(), {"csound", std::string(documents[i]) + ".csd"},
                          /*with_errors=*/true);
  });
  for (std::size_t i = 0; i < std::size(documents); ++i) {
    const char* const document = documents[i];
    const RunResult& run = runs[i];
    SCOPED_TRACE(document);
    ASSERT_EQ(run.status, 0) << run.output;
    const ProbeOutput csound = parse(run.output);
    EXPECT_TRUE(csound.complaints.empty()) << csound.complaints.front();
    EXPECT_NE(run.output.find("overall samples out of range:"), std::string::npos);
    // Every note of the phrase starts, and the score runs to its final decay.
    const std::vector<double> beats = event_beats(run.output);
    for (const TestNote& note : kPhrase) {
      EXPECT_NE(std::find_if(beats.begin(), beats.end(),
                             [&](double beat) { return std::fabs(beat - note.start) < 1e-6; }),
                beats.end())
          << "no event at beat " << note.start;
    }
    // f0 9 holds the score open to beat 9 whether or not a release lasts so long.
    const std::vector<double> ends = event_beats(run.output, /*ends=*/true);
    EXPECT_NE(std::find(ends.begin(), ends.end(), 9.0), ends.end()) << run.output;
    EXPECT_GT(read_file(dir / (std::string(document) + ".wav")).size(), 27u * 48000u * 2u);
  }
}

TEST(Csound, NoVoiceNameCanStopTheNotes) {
  bank_voices voices = demo_voices();
  // A line feed and an "e" would end the score in the header; a lone
  // carriage return would swallow the next statement.
  std::memcpy(voices[0].name, "X\ne\n     ", kNameSize);
  std::memcpy(voices[1].name, "AB\rCD\ri01 ", kNameSize);
  std::memcpy(voices[2].name, "ZERO\0\ne\n ", kNameSize);
  // Csound takes two 0xFF bytes for the end of its input.
  std::memcpy(voices[3].name,
              "AB\xff\xff"
              "CDEFGH",
              kNameSize);
  check_bank(voices);
}

}  // namespace
