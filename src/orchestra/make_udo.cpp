// Writes dx7.udo from the engine's files (src/engine/), one after another
// in the order given: the first is the opening comment, the others the
// opcodes, inside the guard that lets a piece include the file more than
// once, each after a blank line. In place of two marker lines it puts the
// definitions of the numbers the engine shares with the writers: the
// operator table's positions (score/instrument_fields.h), the voice table's
// (orchestra/udo_constants.h), and the engine's rates.
//   make_udo OUTPUT HEAD SOURCE...
// Each marker must stand alone on its line, once in all the files.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "orchestra/udo_constants.h"
#include "score/instrument_fields.h"

namespace {

// Compared with a whole line, so a space or carriage return after the marker in the source would
// keep it from matching, and main would then stop with an error.
constexpr std::string_view kPositionsMarker =
    "; @table positions, written here by the build (src/orchestra/make_udo.cpp)@";
// Like the first marker, this text must stay the same as the line in the source file.
constexpr std::string_view kRatesMarker =
    "; @engine rates, written here by the build (src/orchestra/make_udo.cpp)@";

// The guard around the opcodes: a piece may include dx7.udo more than once.
constexpr std::string_view kGuardBegin = "#ifndef DX7SCO_OPCODES\n#define DX7SCO_OPCODES ##\n";
constexpr std::string_view kGuardEnd = "#end\n";

// A definition's comment starts in this column, its value permitting.
constexpr std::size_t kCommentColumn = 26;

std::string number(int n) {
  return std::to_string(n);
}

// "a..b", the positions from `first` on that `count` values take.
std::string span(int first, int count) {
  // The last position is included, hence the - 1: four values from 10 on give "10..13".
  return number(first) + ".." + number(first + count - 1);
}

// `name = value`, then the comment's lines, the first beside it and the
// others under it.
void define(std::string& out, const char* name, const std::string& value,
            const std::vector<std::string>& comment = {}) {
  // The text grows in `line` until a comment part is written beside it. A definition without a
  // comment never enters the loop and is written after it.
  std::string line = std::string(name) + " = " + value;
  for (const std::string& part : comment) {
    // Pads to the column, or by two spaces when the definition reaches too far. "giDx7Block = 64 /
    // 48000" has 23 characters and gets 3 more; the static clock's line has 40 and gets 2.
    line.append(line.size() + 2 <= kCommentColumn ? kCommentColumn - line.size() : 2, ' ');
    out += line;
    out += "; ";
    out += part;
    out += '\n';
    // Emptied, so that the next part is padded by the full 26 spaces and lines up under a first
    // part that started in the column.
    line.clear();
  }
  if (comment.empty()) {
    out += line;
    out += '\n';
  }
}

std::string positions() {
  std::string out =
      "; An operator's values by position, as a test score's operator table\n"
      "; holds them, and their count.\n";
  define(out, "giDx7OutputLevel", number(kOutputLevelAt));
  define(out, "giDx7VelocitySens", number(kVelocitySensAt));
  define(out, "giDx7Rate1", number(kRate1At), {"rates 1..4 at " + span(kRate1At, 4)});
  define(out, "giDx7Level1", number(kLevel1At), {"levels 1..4 at " + span(kLevel1At, 4)});
  define(out, "giDx7AmpModSens", number(kAmpModSensAt));
  define(out, "giDx7Mode", number(kModeAt));
  define(out, "giDx7Factor", number(kFactorAt));
  define(out, "giDx7Detune", number(kDetuneAt));
  define(out, "giDx7RateScale", number(kRateScaleAt));
  define(out, "giDx7OperatorSize", number(kOperatorTableValues));
  out += "\n; A voice's other values by position, and their count.\n";
  define(out, "giDx7Scaling", number(kScalingAt),
         {"operator n's level scaling at " + number(kScalingValues) + " (n - 1): break point,",
          "left depth, right depth (0..99), left curve, right",
          "curve (0 -LIN, 1 -EXP, 2 +EXP, 3 +LIN)"});
  define(out, "giDx7ScalingValues", number(kScalingValues), {"an operator's level scaling values"});
  define(out, "giDx7PitchRate1", number(kPitchRate1At),
         {"pitch envelope rates 1..4 at " + span(kPitchRate1At, 4) + " (0..99)"});
  define(out, "giDx7PitchLevel1", number(kPitchLevel1At),
         {"levels 1..4 at " + span(kPitchLevel1At, 4) + " (0..99, 50 is no shift)"});
  define(out, "giDx7LfoWave", number(kLfoWaveAt),
         {"0 triangle, 1 saw down, 2 saw up, 3 square, 4 sine,", "5 sample and hold"});
  define(out, "giDx7LfoSync", number(kLfoSyncAt), {"1: the LFO starts anew with each note"});
  define(out, "giDx7PitchModSens", number(kPitchModSensAt), {"0..7"});
  define(out, "giDx7AmpModDepth", number(kAmpModDepthAt), {"0..99"});
  define(out, "giDx7OscSync", number(kOscSyncAt), {"1: the operators start each note at phase 0"});
  define(out, "giDx7Transpose", number(kTransposeAt),
         {"0..48 semitones, 24 plays the key as it is"});
  const int feedback_at = kStatementLfoAt + kStatementValues - 1;
  define(out, "giDx7StatementLfo", number(kStatementLfoAt),
         {"what a test score's instrument statement carries,",
          "for notes from MIDI: the LFO's delay, pitch depth",
          "and speed at " + span(kStatementLfoAt, 3) + " (0..99), the feedback at " +
              number(feedback_at) + " (0..7)"});
  define(out, "giDx7VoiceSize", number(kVoiceTableValues));
  return out;
}

// The values are written as expressions for Csound to work out in floating point. In int
// arithmetic here, 64 / 48000 would be 0 and 48000 * 48000 would overflow 32 bits; Csound gets
// about 0.00133 s for the block and about 52245 counts a second for the clock.
std::string rates() {
  std::string out;
  define(out, "giDx7StaticClock",
         number(kEngineRate) + " * " + number(kEngineRate) + " / " + number(kStaticsRate),
         {"counts a second"});
  define(out, "giDx7Block", number(kEngineBlock) + " / " + number(kEngineRate),
         {"s: the controls' step"});
  define(out, "giDx7LoopRate", number(kEngineRate), {"samples a second of the feedback loops"});
  define(out, "giDx7EnvelopeClock", number(kStaticsRate),
         {"samples a second the envelopes' rates count"});
  return out;
}

// How many of each marker line the files held.
struct MarkersFound {
  int positions = 0;
  int rates = 0;
};

// Appends the file `path` to `out`, its marker lines replaced, counting
// the markers in `found`; false when the file cannot be read.
bool append_source(std::string& out, const char* path, MarkersFound& found) {
  std::ifstream source(path, std::ios::binary);
  std::ostringstream text;
  text << source.rdbuf();
  if (!source) return false;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    if (line == kPositionsMarker) {
      out += positions();
      ++found.positions;
    } else if (line == kRatesMarker) {
      out += rates();
      ++found.rates;
    } else {
      out += line + "\n";
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kFirstSource = 2;  // argv: make_udo OUTPUT HEAD SOURCE...
  if (argc < kFirstSource + 2) {
    (void)std::fprintf(stderr, "usage: make_udo OUTPUT HEAD SOURCE...\n");
    return 2;
  }
  std::string out;
  MarkersFound found;
  for (int at = kFirstSource; at < argc; ++at) {
    if (at > kFirstSource) out += "\n";
    if (!append_source(out, argv[at], found)) {
      (void)std::fprintf(stderr, "make_udo: cannot read %s\n", argv[at]);
      return 1;
    }
    if (at == kFirstSource) {
      out += "\n";
      out += kGuardBegin;
    }
  }
  out += "\n";
  out += kGuardEnd;
  if (found.positions != 1 || found.rates != 1) {
    (void)std::fprintf(stderr, "make_udo: the files must hold each marker line once\n");
    return 1;
  }
  std::ofstream output(argv[1], std::ios::binary);
  output << out;
  output.close();
  if (!output) {
    (void)std::fprintf(stderr, "make_udo: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
