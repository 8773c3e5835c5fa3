// Rendering test voices through the generated orchestras with the real
// Csound: voices built field by field, scores or whole-voice documents with
// notes of the test's own, rendered many at once.
#pragma once

#include <string>
#include <vector>

#include "examples/bank_maker.h"
#include "run_helpers.h"
#include "wav_measure.h"

// A voice on `algorithm` in which no operator is heard: every output level
// 0, envelopes at once to 99 and held there, release to 0 at once, ratio 1,
// no detune, no velocity or rate scaling, no feedback, no LFO, and the
// instrument's initial values for what scores do not carry.
voice_fields quiet_voice(int algorithm);

// Operator `n` (1..6) of `v`.
dx7_operator& op(voice_fields& v, int n);

struct Note {
  double start;     // seconds
  double length;    // seconds
  double pitch;     // octave.pitch-class
  double velocity;  // 0..127
};

// The score the converter writes for `voice`, with `notes` in place of its
// test phrase: the first note takes over the instrument statement's start,
// length, pitch and velocity, and the others give only p1 to p5, the rest
// carried from it.
std::string score_for(const voice_fields& voice, const std::vector<Note>& notes);

// The document --csd writes for `voice`, with that score: the whole voice.
std::string document_for(const voice_fields& voice, const std::vector<Note>& notes);

// cpspch, worked out from its definition: 8.09 is 440 Hz.
double pitch_hz(double pitch);

// The installed orchestra of `algorithm` (1..32).
std::string orchestra(int algorithm);

// The block of `text` (a README) between the lines "<!-- NAME -->" and
// "<!-- /NAME -->", its lines without their four spaces of indent; empty
// when the markers are missing.
std::string indented_block(const std::string& text, const std::string& name);

struct Render {
  int status = -1;
  std::string log;                      // what Csound printed
  std::vector<std::string> complaints;  // its lines reporting an error or a warning
  Sound sound;
};

struct Job {
  std::string score;  // the text of a score or document, or the name of a file in `dir`
  int algorithm;      // the orchestra a score plays through; 0 for a document
  std::string dir;    // empty: `score` is text, rendered in a directory of its own
};

// Renders every job to 32-bit float WAV, so that nothing beyond full scale
// is clipped away, as many at once as the machine has processors.
std::vector<Render> render_all(const std::vector<Job>& jobs);

// Checks that a render ran cleanly; false (with the reason reported) if not.
bool clean(const Render& r, const std::string& what);
