// libFuzzer target: any bytes, read as the numbers of a voice's two arrays
// and a note's key, velocity and start (what a piece may hand the native
// engine's Dx7Operators), set up a note and step its envelopes through a
// whole note and its release: every table the setup reads is read within
// its bounds (the sanitizers watch), and the levels stay numbers where the
// voice's values were numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "opcodes/envelopes.h"
#include "opcodes/note_setup.h"
#include "orchestra/udo_constants.h"
#include "score/instrument_fields.h"

namespace {

constexpr std::size_t kOpsValues = dx7::kOperators * kOperatorTableValues;
constexpr std::size_t kValues = kOpsValues + kVoiceTableValues + 3;  // and key, velocity, time

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each byte a small whole number, as voices hold; a run of eight bytes
  // after a 0xFF marker a whole double, to reach any value.
  std::vector<double> values(kValues, 0);
  std::size_t at = 0;
  for (std::size_t i = 0; at < kValues && i < size; ++at) {
    if (data[i] == 0xFF && i + 9 <= size) {
      std::memcpy(&values[at], data + i + 1, sizeof(double));
      i += 9;
    } else {
      values[at] = data[i] - 64.0;
      i += 1;
    }
  }
  bool numbers = true;
  for (const double v : values) numbers = numbers && std::isfinite(v);
  const double* ops = values.data();
  const double* voice = ops + kOpsValues;
  const double* note = voice + kVoiceTableValues;
  const dx7::NoteSetup setup = dx7::setup_note(ops, voice, {note[0], note[1], note[2]});
  dx7::Envelopes envelopes(&setup.segments);
  constexpr int kHeldSteps = 2000;  // about 2.7 s of steps, then as long released
  for (int step = 0; step < 2 * kHeldSteps; ++step) {
    envelopes.step(1, step >= kHeldSteps);
    if (!numbers) continue;
    for (const double level : envelopes.levels()) check(!std::isnan(level), "a level is a number");
  }
  return 0;
}
