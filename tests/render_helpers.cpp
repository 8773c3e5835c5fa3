/*
 * Builds a silent voice for a test to alter, turns it into a score or a whole document, and has
 * Csound render that to sound. Both text builders put the voice through its packed form on the
 * way. render_all spreads its jobs over threads, each job running Csound as a process of its own
 * and filling one Render. The sound is read only after exit status 0, so a test calls clean before
 * relying on it.
 */
#include "render_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "bank/voice.h"
#include "csd/document.h"
#include "run_helpers.h"
#include "score/header.h"
#include "score/instrument.h"
#include "score/operator_tables.h"
#include "score/score_stream.h"

voice_fields quiet_voice(int algorithm) {
  voice_fields v{};
  for (dx7_operator& op : v.operators) {
    op.OP_EG_R1 = op.OP_EG_R2 = op.OP_EG_R3 = op.OP_EG_R4 = 99;
    // The fourth level keeps the 0 from `v{}`, which is where the release ends.
    op.OP_EG_L1 = op.OP_EG_L2 = op.OP_EG_L3 = 99;
    op.OSC_DETUNE = 7;
    op.FREQ_COARSE = 1;
    op.LEV_SCL_BRK_PT = 39;  // C3
  }
  dx7_globals& g = v.global;
  g.PITCH_EG_R1 = g.PITCH_EG_R2 = g.PITCH_EG_R3 = g.PITCH_EG_R4 = 99;
  g.PITCH_EG_L1 = g.PITCH_EG_L2 = g.PITCH_EG_L3 = g.PITCH_EG_L4 = 50;  // no shift
  g.OSC_KEY_SYNC = 1;
  g.SYNC = 1;
  g.LF_PT_MOD_SNS = 3;
  g.TRANSPOSE = 24;  // none
  // Stored from 0, so algorithm 1 is held as 0; score_for adds the 1 back.
  g.ALGORITHM = static_cast<std::uint8_t>(algorithm - 1);
  std::memcpy(v.name, "TEST VOICE", kNameSize);
  return v;
}

dx7_operator& op(voice_fields& v, int n) {
  // Operators are stored in descending order: n = kOperatorCount is element 0 and n = 1 the last.
  // Nothing checks the range of `n`.
  return v.operators[kOperatorCount - static_cast<std::size_t>(n)];
}

// The score the converter writes for `voice`, with `notes` in place of its
// test phrase: the first note takes over the instrument statement's start,
// length, pitch and velocity, and the others give only p1 to p5, the rest
// carried from it.
std::string score_for(const voice_fields& voice, const std::vector<Note>& notes) {
  unsigned char packed[kVoiceSize];
  pack_voice(voice, packed);
  VoiceName name;
  // Fills `name`, so it must come before the print calls that use it.
  read_voice(packed, name);
  ScoreStream s;
  printtop(s, voice.global.ALGORITHM + 1, name);
  printoperators(s);
  printinstrument(s, name);
  std::string text(s.str());
  // Must match the printed statement character for character, or the search below fails and
  // throws.
  const std::string opening = "i01 0 2.49 6.00 87 ";
  const std::size_t at = text.find(opening);
  if (at == std::string::npos) throw std::runtime_error("no instrument statement");
  char line[96];
  const auto note_text = [&](const char* p1, const Note& n) {
    // Scores count in beats of three seconds, so a start of 1.5 s is written as 0.500000.
    std::snprintf(line, sizeof line, "%s %.6f %.6f %.2f %g ", p1, n.start / kSecondsPerBeat,
                  n.length / kSecondsPerBeat, n.pitch, n.velocity);
    return std::string(line);
  };
  // Only the opening fields are replaced; the rest of the statement stays for later notes to
  // carry. An empty `notes` makes at(0) throw.
  text.replace(at, opening.size(), note_text("i01", notes.at(0)));
  for (std::size_t i = 1; i < notes.size(); ++i) text += note_text("i 1", notes[i]) + "\n";
  return text + "e\n";
}

std::string document_for(const voice_fields& voice, const std::vector<Note>& notes) {
  unsigned char packed[kVoiceSize];
  pack_voice(voice, packed);
  std::string document;
  write_csd(document, "test.wav", decode_voice(packed), score_for(voice, notes));
  return document;
}

// cpspch, worked out from its definition: 8.09 is 440 Hz.
double pitch_hz(double pitch) {
  const double octave = std::floor(pitch);
  // Rounding removes the binary error in a fraction such as 0.09. For 9.00 the octave is 9 and the
  // class 0, giving 440 * 2^(1 - 9/12), about 523.25 Hz.
  const double pitch_class = std::round((pitch - octave) * 100);
  return 440 * std::pow(2.0, octave - 8 + (pitch_class - 9) / 12);
}

std::string orchestra(int algorithm) {
  char name[32];
  std::snprintf(name, sizeof name, "/alg%02d.orc", algorithm);
  return ORCHESTRA_DIR + std::string(name);
}

namespace {

// Renders `score` (a file in `dir`) through the orchestra of `algorithm`,
// or as a document when `algorithm` is 0.
Render render_file(const std::string& dir, const std::string& score, int algorithm) {
  Render r;
  // A bare name, since the program runs inside `dir`; reading it back needs the directory in
  // front.
  const std::string wav = score + ".wav";
  std::vector<std::string> argv = {"csound", "-d", "-f", "-W", "-o", wav};
  // Csound expects the orchestra before the score; a document holds both.
  if (algorithm != 0) argv.push_back(orchestra(algorithm));
  argv.push_back(score);
  const RunResult run = run_program(dir, argv, true);
  r.status = run.status;
  r.log = run.output;
  r.complaints = complaints_in(run.output);
  if (r.status == 0) r.sound = read_sound(dir + "/" + wav);
  return r;
}

}  // namespace

std::vector<Render> render_all(const std::vector<Job>& jobs) {
  // Sized beforehand so that each thread writes only its own element, without a lock, and results
  // keep the order of `jobs`.
  std::vector<Render> renders(jobs.size());
  side_by_side(jobs.size(), [&](std::size_t i) {
    const Job& job = jobs[i];
    if (job.dir.empty()) {
      // Lives until render_file has read the sound into memory, then takes the files with it.
      TempDir dir;
      std::vector<unsigned char> bytes(job.score.begin(), job.score.end());
      const char* name = job.algorithm == 0 ? "test.csd" : "test.sco";
      write_file(dir / name, bytes);
      renders[i] = render_file(dir.path(), name, job.algorithm);
    } else {
      // The WAV stays in `job.dir` under the score's name, so jobs sharing a directory need
      // different scores.
      renders[i] = render_file(job.dir, job.score, job.algorithm);
    }
  });
  return renders;
}

// Checks that a render ran cleanly; false (with the reason reported) if not.
bool clean(const Render& r, const std::string& what) {
  // EXPECT rather than ASSERT, so both checks report and the caller decides whether to go on.
  EXPECT_EQ(r.status, 0) << what << "\n" << r.log;
  EXPECT_TRUE(r.complaints.empty())
      << what << ": " << (r.complaints.empty() ? "" : r.complaints[0]);
  return r.status == 0 && r.complaints.empty();
}

std::string indented_block(const std::string& text, const std::string& name) {
  const std::string open = "<!-- " + name + " -->\n";
  const std::size_t from = text.find(open);
  const std::size_t to = text.find("<!-- /" + name + " -->");
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  std::string block;
  for (std::size_t at = from + open.size(); at < to;) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    // Four characters are dropped whatever they are; a line no longer than that becomes empty,
    // which keeps blank lines.
    block += (line.size() > 4 ? line.substr(4) : "") + "\n";
    at = end + 1;
  }
  return block;
}
