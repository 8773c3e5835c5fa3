// How close our bank orchestras play to a reference DX7 engine when a MIDI
// file plays them: kinds of performance (chords, the pitch bend, the
// wheels and pedals, portamento, mono, more than 16 notes, repeated keys)
// on voices of the banks named, with the function settings each kind
// needs, through a piece of our own (the bank's orchestra, csound -F) and
// through the reference, compared by the band levels of bench/fidelity.
//
// Usage: perform BUILD_DIR REFERENCE BANK...
//   Environment: JOBS (default: the number of cores), VERBOSE=1 (one line
//   a rendering), KEEP=DIR (keep the renderings there), STRICT=1 (status 3
//   when the median is above 1 dB or the 90th percentile above 3 dB).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "band_levels.h"
#include "bench_files.h"
#include "midi_writer.h"

namespace {

constexpr int kRate = 48000;  // samples per second
constexpr int kVoices = 32;
constexpr int kVoicesAKind = 6;            // voices of each bank a kind plays
constexpr double kMedianTarget = 1.0;      // dB
constexpr double kPercentileTarget = 3.0;  // dB, the 90th percentile

// A function setting, as the reference takes it and as our piece sets it.
struct Setting {
  std::string reference;  // NAME=VALUE
  std::string csound;     // giDx7Name = value
};

struct Kind {
  std::string name;
  std::vector<Setting> settings;
  std::vector<MidiEvent> events;
  double total;  // s
};

// A controller moved from `from` to `to` (0..127) between `start` and `end` s.
void ramp(std::vector<MidiEvent>& events, double start, double end, int from, int to, int number) {
  constexpr int kSteps = 32;
  for (int i = 0; i <= kSteps; ++i) {
    const int value = from + (to - from) * i / kSteps;
    const double at = start + (end - start) * i / kSteps;
    events.push_back(number < 0 ? pressure(at, value) : control(at, number, value));
  }
}

// The controller settings: range and pitch, amplitude and EG-bias assigns.
Setting controller(const std::string& reference_name, const std::string& name, int range, int pitch,
                   int amp, int bias) {
  return {reference_name + "=" + std::to_string(range) + "," + std::to_string(pitch) + "," +
              std::to_string(amp) + "," + std::to_string(bias),
          "giDx7" + name + "Range = " + std::to_string(range) + "\ngiDx7" + name +
              "Assign = " + std::to_string(pitch + 2 * amp + 4 * bias)};
}
Setting number(const std::string& reference_name, const std::string& name, int value) {
  return {reference_name + "=" + std::to_string(value),
          "giDx7" + name + " = " + std::to_string(value)};
}

struct Note {
  int key;     // MIDI
  double on;   // s
  double off;  // s
};

std::vector<MidiEvent> melody(const std::vector<Note>& notes, int velocity) {
  std::vector<MidiEvent> events;
  for (const Note& n : notes) {
    events.push_back(note_on(n.on, n.key, velocity));
    events.push_back(note_off(n.off, n.key));
  }
  return events;
}

std::vector<Kind> kinds() {
  std::vector<Kind> all;
  const auto held = [](int key, double end) { return melody({{key, 0.05, end}}, 100); };
  {
    all.push_back(
        {"chord", {}, melody({{48, 0, 2}, {55, 0, 2}, {64, 0.01, 2}, {67, 0.02, 2}}, 90), 4});
  }
  const auto bend_sweep = [&](std::vector<Setting> settings, const std::string& name) {
    std::vector<MidiEvent> events = held(60, 2.6);
    for (int i = 0; i <= 40; ++i) {
      const double at = 0.3 + i * 0.04;
      const int value = i <= 20 ? 8192 + i * 8191 / 20 : 16383 - (i - 20) * 16383 / 20;
      events.push_back(pitch_bend(at, value));
    }
    events.push_back(pitch_bend(2.1, 8192));
    all.push_back({name, std::move(settings), std::move(events), 3.5});
  };
  bend_sweep({}, "bend");
  bend_sweep({number("bend", "BendRange", 12)}, "bend-range");
  bend_sweep({number("bend", "BendRange", 12), number("step", "BendStep", 2)}, "bend-step");
  const auto moved = [&](const std::string& name, Setting setting, int cc) {
    std::vector<MidiEvent> events = held(57, 3);
    ramp(events, 0.3, 1.5, 0, 127, cc);
    ramp(events, 2.0, 2.6, 127, 40, cc);
    all.push_back({name, {std::move(setting)}, std::move(events), 4});
  };
  moved("wheel", controller("wheel", "Wheel", 99, 1, 0, 0), 1);
  moved("wheel-amp", controller("wheel", "Wheel", 99, 0, 1, 0), 1);
  moved("breath-bias", controller("breath", "Breath", 99, 0, 0, 1), 2);
  moved("pressure", controller("pressure", "Pressure", 90, 1, 1, 0), -1);
  moved("foot", controller("foot", "Foot", 80, 1, 0, 1), 4);
  {
    std::vector<MidiEvent> events =
        melody({{60, 0.2, 0.4}, {64, 0.5, 0.7}, {67, 0.8, 1.0}, {72, 2.4, 2.6}}, 100);
    events.push_back(control(0.1, 64, 127));
    events.push_back(control(2.0, 64, 0));
    all.push_back({"sustain", {}, std::move(events), 4});
  }
  const std::vector<Note> tune = {
      {60, 0.05, 0.5}, {67, 0.55, 1.0}, {64, 1.05, 1.5}, {72, 1.55, 2.0}, {55, 2.05, 2.6}};
  all.push_back({"porta", {number("porta", "PortaTime", 70)}, melody(tune, 100), 3.5});
  all.push_back({"gliss",
                 {number("porta", "PortaTime", 50), number("gliss", "Glissando", 1)},
                 melody(tune, 100),
                 3.5});
  const std::vector<Note> legato = {
      {60, 0.05, 1.2}, {64, 0.4, 0.8}, {67, 0.6, 1.6}, {62, 1.0, 2.2}, {55, 2.0, 2.6}};
  all.push_back({"mono", {number("mono", "Mono", 1)}, melody(legato, 100), 3.5});
  all.push_back({"mono-porta",
                 {number("mono", "Mono", 1), number("porta", "PortaTime", 60)},
                 melody(legato, 100),
                 3.5});
  {
    std::vector<Note> notes;
    for (int i = 0; i < 20; ++i) notes.push_back({40 + 3 * i, 0.05 + 0.08 * i, 2.5});
    all.push_back({"many", {}, melody(notes, 90), 4});
  }
  {
    std::vector<Note> notes;
    for (int i = 0; i < 6; ++i) notes.push_back({62, 0.05 + 0.3 * i, 0.3 + 0.3 * i});
    all.push_back({"repeat", {}, melody(notes, 100), 3});
  }
  return all;
}

// The events moved to the nearest 1/30 s: a whole number of the file's
// ticks (960 a second) and of 64-sample blocks at 48 kHz. Csound starts an
// event that falls inside a block at the next block, the reference at the
// block it falls in; on the grid both start it at once.
std::vector<MidiEvent> on_the_grid(std::vector<MidiEvent> events) {
  constexpr double kGrid = 1.0 / 30;  // s
  for (MidiEvent& e : events) e.seconds = std::round(e.seconds / kGrid) * kGrid;
  return events;
}

struct Bank {
  std::string path;
  std::string packed;  // its 4096 bytes, for the reference
  std::string orc;     // its orchestra
  std::string stem;    // its instruments' stem
};

struct Task {
  const Bank* bank;
  const Kind* kind;
  int voice;  // 1..32
  double result = 0;
};

void measure(Task& task, const std::string& reference, const std::string& work) {
  const Kind& kind = *task.kind;
  const std::string ours = work + "/ours.wav";
  const std::string theirs = work + "/theirs.f32";
  std::remove(ours.c_str());
  std::remove(theirs.c_str());
  write_text(work + "/song.mid", midi_file(on_the_grid(kind.events)));
  std::string settings;
  std::string globals;
  for (const Setting& s : kind.settings) {
    settings += " " + s.reference;
    globals += s.csound + "\n";
  }
  char total[32];
  std::snprintf(total, sizeof total, "%g", kind.total);
  run(quoted(reference) + " " + quoted(task.bank->packed) + " " + std::to_string(task.voice) + " " +
      quoted(work + "/song.mid") + " " + total + " " + quoted(theirs) + " " +
      std::to_string(kRate) + settings + " >/dev/null 2>&1");
  char instrument[64];
  std::snprintf(instrument, sizeof instrument, "%s_%02d", task.bank->stem.c_str(), task.voice);
  write_text(work + "/piece.csd",
             "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 64\nnchnls = 1\n"
             "0dbfs = 1\n#include \"" +
                 task.bank->orc + "\"\n" + globals + "massign 0, \"" + instrument +
                 "\"\n</CsInstruments>\n<CsScore>\nf0 " + total +
                 "\n</CsScore>\n</CsoundSynthesizer>\n");
  run("cd " + quoted(work) + " && csound -d -m0 -W -f -o " + quoted(ours) +
      " -F song.mid piece.csd >csound.log 2>&1");
  task.result = band_distance(band_levels(read_samples(ours, kind.total, kRate), kRate),
                              band_levels(read_samples(theirs, kind.total, kRate), kRate));
  if (const char* keep = std::getenv("KEEP")) {
    const std::string name = std::string(keep) + "/" + task.bank->stem + "-" +
                             std::to_string(task.voice) + "-" + kind.name;
    run("cp " + quoted(ours) + " " + quoted(name + "-ours.wav") + " && cp " + quoted(theirs) + " " +
        quoted(name + "-reference.f32") + " && cp " + quoted(work + "/song.mid") + " " +
        quoted(name + ".mid"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: perform BUILD_DIR REFERENCE BANK...\n");
    return 2;
  }
  const std::string build = argv[1];
  const std::string reference = argv[2];
  char pattern[] = "/tmp/perform.XXXXXX";
  const std::string work = mkdtemp(pattern) ? pattern : "";
  if (work.empty()) return 1;
  const std::vector<Kind> all = kinds();

  std::vector<Bank> banks;
  for (int i = 3; i < argc; ++i) {
    Bank bank;
    bank.path = argv[i];
    bank.stem = "bank" + std::to_string(i);
    const std::string folder = work + "/" + bank.stem;
    bank.packed = folder + ".syx";
    write_text(bank.packed, packed_voices(read_text(bank.path)));
    run(quoted(build + "/dx7sco") + " --orc -d " + quoted(work) + " " + quoted(bank.packed));
    bank.orc = folder + ".orc";
    banks.push_back(bank);
  }
  std::vector<Task> tasks;
  for (const Bank& bank : banks) {
    for (std::size_t k = 0; k < all.size(); ++k) {
      for (int j = 0; j < kVoicesAKind; ++j) {
        const int voice =
            static_cast<int>((k * 7 + static_cast<std::size_t>(j) * 11) % kVoices) + 1;
        tasks.push_back({&bank, &all[k], voice});
      }
    }
  }
  const char* jobs_text = std::getenv("JOBS");
  const unsigned jobs = jobs_text ? unsigned(std::atoi(jobs_text))
                                  : std::max(1U, std::thread::hardware_concurrency());
  std::atomic<std::size_t> next{0};
  std::mutex printing;
  bool failed = false;
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&, j] {
      const std::string folder = work + "/job" + std::to_string(j);
      run("mkdir -p " + quoted(folder));
      for (std::size_t t; (t = next++) < tasks.size();) {
        Task& task = tasks[t];
        try {
          measure(task, reference, folder);
        } catch (const std::exception& e) {
          const std::lock_guard<std::mutex> lock(printing);
          std::fprintf(stderr, "%s\n", e.what());
          failed = true;
          continue;
        }
        if (std::getenv("VERBOSE")) {
          const std::lock_guard<std::mutex> lock(printing);
          std::printf("%s voice %d %s: %.2f dB\n", task.bank->path.c_str(), task.voice,
                      task.kind->name.c_str(), task.result);
          std::fflush(stdout);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  run("rm -rf " + quoted(work));
  if (failed) return 1;
  std::map<std::string, std::vector<double>> by_kind;
  std::vector<double> results;
  for (const Task& task : tasks) {
    by_kind[task.kind->name].push_back(task.result);
    results.push_back(task.result);
  }
  for (const Kind& kind : all) {
    const std::vector<double>& r = by_kind[kind.name];
    std::printf("  %-12s median %5.2f dB, 90th percentile %5.2f dB\n", kind.name.c_str(),
                percentile(r, 0.5), percentile(r, 0.9));
  }
  const double median = percentile(results, 0.5);
  const double high = percentile(results, 0.9);
  std::printf("performances: median %.2f dB, 90th percentile %.2f dB over %zu renderings\n", median,
              high, results.size());
  const bool met = median <= kMedianTarget && high <= kPercentileTarget;
  if (!met)
    std::printf("target missed: median at most %.1f dB, 90th percentile at most %.1f dB\n",
                kMedianTarget, kPercentileTarget);
  const char* strict = std::getenv("STRICT");
  return !met && strict != nullptr && std::string(strict) == "1" ? 3 : 0;
}
