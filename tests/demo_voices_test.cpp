// The demo bank's voices do what their names promise: one note of each,
// rendered the way a user renders the bank (the Csound documents that
// dx7sco --csd writes, played by csound), measured against what its family
// of instruments must do. Skipped without csound (see csound_main.cpp).
#include "examples/demo_voices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "run_helpers.h"
#include "wav_measure.h"

namespace {

constexpr double kHeld = 3.0;           // seconds the key is down
constexpr double kBlock = 0.05;         // seconds over which a level is measured
constexpr double kLowEdge = 500;        // Hz: a bass keeps most of its energy below
constexpr double kHighEdge = 16000;     // Hz: above it, no voice may put much energy
constexpr double kMostEnergy = 0.5;     // share of a bass's energy below kLowEdge, at least
constexpr double kLittleEnergy = 0.01;  // share of any voice's energy above kHighEdge, at most
constexpr double kLoudest = -3;         // dBFS: the peak of a note, at most
constexpr double kSoftest = -20;        // dBFS: and at least
constexpr double kPercussiveFall = 20;  // dB below its loudest by key-up, at least
constexpr double kSustainedBand = 6;    // dB below its loudest while held, at most

// What a family's voices do while the key is down.
enum class Held {
  kFalls,  // struck or plucked: at least kPercussiveFall dB down at key-up
  kHolds,  // once within kSustainedBand of their loudest, they stay there
  kFree,   // anything
};

struct Family {
  const char* what;
  std::vector<std::string> names;  // the demo voices of the family
  int key;                         // MIDI key of the note, 60 the middle C
  int velocity;                    // 1..127
  Held held;
  bool bass;  // most of its energy below kLowEdge
};

// Velocity 100 is the one at which velocity sensitivity neither softens
// nor boosts a voice, so levels are the voices' own.
const Family kFamilies[] = {
    // Struck strings and tines die away under the held key.
    {"pianos", {"TINE EP", "REED EP", "GRAND PNO", "HONKYTONK"}, 60, 100, Held::kFalls, false},
    // Bells ring longer but still die away; an octave up, where they sit.
    {"bells", {"TUBE BELL", "HANDBELL", "CELESTA"}, 72, 100, Held::kFalls, false},
    // Struck bars: short.
    {"mallets", {"MARIMBA", "VIBES", "XYLOPHONE"}, 72, 100, Held::kFalls, false},
    // Plucked strings fall like the pianos.
    {"plucked", {"HARP", "NYLON GTR", "KOTO"}, 60, 100, Held::kFalls, false},
    // Blown brass holds its level as long as the key is down.
    {"brass", {"BRASS SECT", "TRUMPET", "FRENCHHORN"}, 60, 100, Held::kHolds, false},
    // So does a bowed string, its vibrato and section detuning included.
    {"strings", {"STRINGS", "VIOLIN", "CELLO"}, 60, 100, Held::kHolds, false},
    // An organ is on or off.
    {"organs", {"DRAWBAR", "PERC ORGAN", "PIPE ORGAN"}, 60, 100, Held::kHolds, false},
    // Two octaves below the middle C, the energy stays near the fundamental.
    {"basses", {"SYNTH BASS", "E.BASS", "SLAP BASS"}, 36, 100, Held::kFree, true},
    // A flute holds its note too, an octave up.
    {"flutes", {"FLUTE", "PAN FLUTE"}, 72, 100, Held::kHolds, false},
    // Pads rise slowly and then hold.
    {"pads", {"WARM PAD", "GLASS PAD", "CHOIR"}, 60, 100, Held::kHolds, false},
    // Effects may swell, beat and warble; only level and brightness apply.
    {"effects", {"WIND", "UFO"}, 60, 100, Held::kFree, false},
};

// A voice's name without the blanks that pad it to ten characters.
std::string trimmed_name(const voice_fields& voice) {
  std::string name(voice.name, kNameSize);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// The score pitch (octave.pitch-class) of MIDI key `key`: 60 is 8.00.
std::string pitch_of(int key) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", key / 12 + 3, key % 12);
  return text;
}

// `document` playing one note in place of its test phrase: the instrument
// statement starts at 0 and lasts `held` seconds at `key` and `velocity`,
// and the other notes of the phrase are gone.
std::string one_note(const std::string& document, int key, int velocity, double held) {
  const std::string opening = "\r\ni01 0 2.49 6.00 87 ";
  const std::size_t at = document.find(opening);
  if (at == std::string::npos) throw std::runtime_error("no instrument statement");
  char note[64];
  std::snprintf(note, sizeof note, "\r\ni01 0 %.6f %s %d ", held / kSecondsPerBeat,
                pitch_of(key).c_str(), velocity);
  std::string text = document.substr(0, at) + note;
  // Every line after the statement's own, but those that start a note.
  std::size_t from = at + opening.size();
  for (std::size_t end; (end = document.find("\r\n", from)) != std::string::npos; from = end + 2) {
    const std::string line = document.substr(from, end + 2 - from);
    if (line.rfind("i 1", 0) != 0) text += line;
  }
  return text + document.substr(from);
}

// What a render of one held note measures.
struct Figures {
  double peak_db = 0;     // dBFS, over the whole render
  double fall_db = 0;     // the loudest block of the held time over its last block, dB
  double band_db = 0;     // the loudest block over the softest one after it came within
                          // kSustainedBand of the loudest, dB
  double low_share = 0;   // of the energy, below kLowEdge
  double high_share = 0;  // and above kHighEdge
};

Figures measure(const Sound& sound) {
  Figures f;
  f.peak_db = 20 * std::log10(peak(sound.samples));
  std::vector<double> levels = block_rms(sound, kBlock);
  levels.resize(std::min(levels.size(), static_cast<std::size_t>(kHeld / kBlock)));
  const double loudest = *std::max_element(levels.begin(), levels.end());
  f.fall_db = decibels(loudest, levels.back());
  auto risen = std::find_if(levels.begin(), levels.end(), [&](double level) {
    return decibels(loudest, level) <= kSustainedBand;
  });
  f.band_db = decibels(loudest, *std::min_element(risen, levels.end()));
  f.low_share = band_energy_share(sound.samples, sound.rate, 0, kLowEdge);
  f.high_share = band_energy_share(sound.samples, sound.rate, kHighEdge, sound.rate);
  return f;
}

struct Render {
  const Family* family;
  std::string name;   // the voice's
  std::size_t voice;  // its index in the bank
  RunResult run;
  Figures figures;
};

TEST(DemoVoices, EachFamilyDoesWhatItsInstrumentsDo) {
  const bank_voices voices = demo_voices();
  std::map<std::string, std::size_t> numbers;  // voice name to index
  for (std::size_t v = 0; v < voices.size(); ++v) numbers[trimmed_name(voices[v])] = v;

  TempDir bank_dir;
  write_file(bank_dir / "demo.syx", demo_bank());
  const RunResult conversion = run_dx7sco(bank_dir.path(), {"--csd", "demo.syx"});
  ASSERT_EQ(conversion.status, 0) << conversion.output;
  std::map<std::size_t, std::string> documents;  // voice index to file name
  for (const auto& [name, text] : list_dir(bank_dir.path())) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csd") == 0) {
      documents[std::stoul(name.substr(5, 2)) - 1] = name;
    }
  }
  ASSERT_EQ(documents.size(), kVoiceCount);

  std::vector<Render> renders;
  std::vector<bool> covered(kVoiceCount, false);
  for (const Family& family : kFamilies) {
    for (const std::string& name : family.names) {
      ASSERT_EQ(numbers.count(name), 1u) << family.what << ": no voice named " << name;
      covered[numbers.at(name)] = true;
      renders.push_back({&family, name, numbers.at(name), {}, {}});
    }
  }
  for (std::size_t v = 0; v < kVoiceCount; ++v) {
    EXPECT_TRUE(covered[v]) << trimmed_name(voices[v]) << " belongs to no family";
  }

  // Every note in a folder of its own, as many at once as there are cores.
  side_by_side(renders.size(), [&](std::size_t i) {
    Render& r = renders[i];
    const std::string& file = documents.at(r.voice);
    TempDir dir;
    const std::string document =
        one_note(read_file(bank_dir / file), r.family->key, r.family->velocity, kHeld);
    write_file(dir / file, std::vector<unsigned char>(document.begin(), document.end()));
    r.run = run_program(dir.path(), {"csound", file}, /*with_errors=*/true);
    if (r.run.status == 0) {
      r.figures = measure(read_sound(dir / (file.substr(0, file.size() - 4) + ".wav")));
    }
  });

  for (const Render& r : renders) {
    SCOPED_TRACE(std::string(r.family->what) + ": " + r.name);
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    const Figures& f = r.figures;
    std::printf(
        "%-8s %-10s peak %6.1f dBFS, fall %5.1f dB, dip %5.1f dB, below %g Hz %5.1f%%, "
        "above %g Hz %.3f%%\n",
        r.family->what, r.name.c_str(), f.peak_db, f.fall_db, f.band_db, kLowEdge,
        100 * f.low_share, kHighEdge, 100 * f.high_share);
    EXPECT_GE(f.peak_db, kSoftest) << "peak, dBFS";
    EXPECT_LE(f.peak_db, kLoudest) << "peak, dBFS";
    EXPECT_LE(f.high_share, kLittleEnergy) << "share of the energy above " << kHighEdge << " Hz";
    if (r.family->bass) {
      EXPECT_GE(f.low_share, kMostEnergy) << "share of the energy below " << kLowEdge << " Hz";
    }
    if (r.family->held == Held::kFalls) {
      EXPECT_GE(f.fall_db, kPercussiveFall) << "fall while held, dB";
    } else if (r.family->held == Held::kHolds) {
      EXPECT_LE(f.band_db, kSustainedBand) << "dip while held, dB";
    }
  }
}

}  // namespace
