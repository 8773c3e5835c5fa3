// How close our orchestras sound to a reference DX7 engine. Every voice of
// the banks named is played as one note (key down 3 s, 5 s in all, 48 kHz) at
// keys 36, 60 and 84 and velocities 64 and 100, both through our Csound
// documents and through the reference, and the two renderings are compared
// by their band levels: third-octave bands from 50 Hz in 2048-sample Hann
// frames with 50% overlap, in dB below each rendering's loudest cell,
// floored at -50 dB. The distance of two renderings is the RMS difference
// over the cells where either is above the floor.
//
// Two paths are measured: the whole voice (its .csd document) against the
// reference playing the voice, and the score path (its .sco through the
// algorithm's orchestra) against the reference playing the voice reduced to
// what a score carries.
//
// Usage: fidelity BUILD_DIR REFERENCE BANK...
//   Environment: JOBS (default: the number of cores), VERBOSE=1 (one line a
//   rendering), KEEP=DIR (keep the renderings there), STRICT=1 (status 3
//   when a path misses its targets: median at most 1 dB, 90th percentile at
//   most 3 dB).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "band_levels.h"
#include "bench_files.h"

namespace {

constexpr int kRate = 48000;               // samples per second
constexpr double kHeld = 3;                // seconds the key is down
constexpr double kTotal = 5;               // seconds of sound
constexpr std::size_t kVoiceSize = 128;    // a packed voice
constexpr std::size_t kOperatorSize = 17;  // a packed operator, operator 6 first
constexpr int kVoices = 32;
constexpr std::array<int, 3> kKeys = {36, 60, 84};
constexpr std::array<int, 2> kVelocities = {64, 100};
constexpr double kMedianTarget = 1.0;      // dB
constexpr double kPercentileTarget = 3.0;  // dB, the 90th percentile

// Packed voice layout: the bytes a score does not carry.
constexpr std::size_t kLeftDepth = 9;      // in each operator, 0..99
constexpr std::size_t kRightDepth = 10;    // 0..99
constexpr std::size_t kPitchLevels = 106;  // pitch envelope levels 1..4, 0..99
constexpr std::size_t kOscSync = 111;      // bit 3, with feedback in bits 0..2
constexpr std::size_t kAmpDepth = 115;     // LFO amplitude modulation depth, 0..99
constexpr std::size_t kLfoBits = 116;      // sync bit 0, wave bits 1..3, PMS bits 4..6
constexpr std::size_t kTranspose = 117;    // 0..48, 24 = C3

using Samples = std::vector<float>;

// The bank with every voice reduced to what a score carries: the others take
// the values an orchestra assumes for them.
std::string reduced(std::string voices) {
  for (int v = 0; v < kVoices; ++v) {
    char* voice = &voices[static_cast<std::size_t>(v) * kVoiceSize];
    for (std::size_t op = 0; op < 6; ++op) {
      voice[op * kOperatorSize + kLeftDepth] = 0;
      voice[op * kOperatorSize + kRightDepth] = 0;
    }
    for (std::size_t i = 0; i < 4; ++i) voice[kPitchLevels + i] = 50;
    voice[kOscSync] = static_cast<char>(voice[kOscSync] | 0x08);
    voice[kAmpDepth] = 0;
    voice[kLfoBits] = static_cast<char>(0x01 | (0 << 1) | (3 << 4));  // sync, triangle, PMS 3
    voice[kTranspose] = 24;
  }
  return voices;
}

// The score's pitch of a MIDI key, octave.pitch-class: 60 is 8.00.
std::string pitch_of(int key) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", key / 12 + 3, key % 12);
  return text;
}

// A score's first note held for kHeld s at `key` and `velocity`, with no
// other note, running kTotal s; beats are made seconds.
std::string one_note(const std::string& score, int key, int velocity) {
  std::istringstream lines(score);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "t 0 20") {
      line = "t 0 60";
    } else if (line.rfind("i01 0 2.49 6.00 87 ", 0) == 0) {
      line = "i01 0 " + std::to_string(int(kHeld)) + " " + pitch_of(key) + " " +
             std::to_string(velocity) + line.substr(18);
    } else if (line.rfind("i 1", 0) == 0) {
      continue;
    } else if (line.rfind("f0 ", 0) == 0) {
      line = "f0 " + std::to_string(int(kTotal));
    }
    out += line + "\n";
  }
  return out;
}

struct Bank {
  std::string path;
  std::string folder;              // its converted scores and documents
  std::string whole, reduction;    // its voices as 4096-byte files for the reference
  std::vector<std::string> stems;  // patchNNALGmm of each voice
};

struct Task {
  const Bank* bank;
  int voice;  // 1..32
  int key;
  int velocity;
  bool whole;  // the .csd against the voice, or the .sco against its reduction
  double result = 0;
};

void measure(Task& task, const std::string& build, const std::string& reference,
             const std::string& work) {
  const Bank& bank = *task.bank;
  const std::string& stem = bank.stems[static_cast<std::size_t>(task.voice - 1)];
  const std::string ours = work + "/ours.wav";
  const std::string theirs = work + "/theirs.f32";
  std::remove(ours.c_str());
  std::remove(theirs.c_str());
  run(quoted(reference) + " " + quoted(task.whole ? bank.whole : bank.reduction) + " " +
      std::to_string(task.voice) + " " + std::to_string(task.key) + " " +
      std::to_string(task.velocity) + " " + std::to_string(kHeld) + " " + std::to_string(kTotal) +
      " " + quoted(theirs) + " " + std::to_string(kRate) + " >/dev/null 2>&1");
  if (task.whole) {
    std::string document = read_text(bank.folder + "/" + stem + ".csd");
    // Its own options name its own file: ours go in their place.
    const std::size_t options = document.find("<CsOptions>");
    const std::size_t options_end = document.find("</CsOptions>");
    document = document.substr(0, options) + "<CsOptions>\n-d -W -f -o " + ours + "\n" +
               document.substr(options_end);
    const std::size_t open = document.find("<CsScore>");
    const std::size_t close = document.find("</CsScore>");
    document = document.substr(0, open) + "<CsScore>\n" +
               one_note(document.substr(open + 9, close - open - 9), task.key, task.velocity) +
               document.substr(close);
    write_text(work + "/voice.csd", document);
    run("cd " + quoted(work) + " && csound -d -W -f -o " + quoted(ours) +
        " voice.csd >csound.log 2>&1");
  } else {
    const std::string score = read_text(bank.folder + "/" + stem + ".sco");
    write_text(work + "/voice.sco", one_note(score, task.key, task.velocity));
    const std::string orc = build + "/orchestras/alg" + stem.substr(stem.size() - 2) + ".orc";
    run("cd " + quoted(work) + " && csound -d -W -f -o " + quoted(ours) + " " + quoted(orc) +
        " voice.sco >csound.log 2>&1");
  }
  task.result = band_distance(band_levels(read_samples(ours, kTotal, kRate), kRate),
                              band_levels(read_samples(theirs, kTotal, kRate), kRate));
  if (const char* keep = std::getenv("KEEP")) {
    char name[128];
    std::snprintf(name, sizeof name, "/%s-%s-%d-%d", stem.c_str(), task.whole ? "csd" : "sco",
                  task.key, task.velocity);
    run("cp " + quoted(ours) + " " + quoted(keep + std::string(name) + "-ours.wav") + " && cp " +
        quoted(theirs) + " " + quoted(keep + std::string(name) + "-reference.f32"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: fidelity BUILD_DIR REFERENCE BANK...\n");
    return 2;
  }
  const std::string build = argv[1];
  const std::string reference = argv[2];
  char pattern[] = "/tmp/fidelity.XXXXXX";
  const std::string work = mkdtemp(pattern) ? pattern : "";
  if (work.empty()) return 1;

  std::vector<Bank> banks;
  for (int i = 3; i < argc; ++i) {
    Bank bank;
    bank.path = argv[i];
    bank.folder = work + "/bank" + std::to_string(i);
    const std::string voices = packed_voices(read_text(bank.path));
    bank.whole = bank.folder + ".whole";
    bank.reduction = bank.folder + ".reduced";
    write_text(bank.whole, voices);
    write_text(bank.reduction, reduced(voices));
    run(quoted(build + "/dx7sco") + " -d " + quoted(bank.folder) + " " + quoted(bank.whole));
    run(quoted(build + "/dx7sco") + " --csd -d " + quoted(bank.folder) + " " + quoted(bank.whole));
    run("ls " + quoted(bank.folder) + " | sed -n 's/\\.sco$//p' > " +
        quoted(bank.folder + ".stems"));
    std::istringstream stems(read_text(bank.folder + ".stems"));
    for (std::string stem; std::getline(stems, stem);) bank.stems.push_back(stem);
    banks.push_back(bank);
  }
  std::vector<Task> tasks;
  for (const Bank& bank : banks) {
    for (int voice = 1; voice <= kVoices; ++voice) {
      for (const int key : kKeys) {
        for (const int velocity : kVelocities) {
          tasks.push_back({&bank, voice, key, velocity, true});
          tasks.push_back({&bank, voice, key, velocity, false});
        }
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
          measure(task, build, reference, folder);
        } catch (const std::exception& e) {
          const std::lock_guard<std::mutex> lock(printing);
          std::fprintf(stderr, "%s\n", e.what());
          failed = true;
          continue;
        }
        if (std::getenv("VERBOSE")) {
          const std::lock_guard<std::mutex> lock(printing);
          std::printf("%s %s %s key %d velocity %d: %.2f dB\n", task.bank->path.c_str(),
                      task.bank->stems[static_cast<std::size_t>(task.voice - 1)].c_str(),
                      task.whole ? "csd" : "sco", task.key, task.velocity, task.result);
          std::fflush(stdout);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  run("rm -rf " + quoted(work));
  if (failed) return 1;
  bool met = true;
  for (const bool whole : {true, false}) {
    std::vector<double> results;
    for (const Task& task : tasks) {
      if (task.whole == whole) results.push_back(task.result);
    }
    const double median = percentile(results, 0.5);
    const double high = percentile(results, 0.9);
    std::printf("%s: median %.2f dB, 90th percentile %.2f dB over %zu renderings\n",
                whole ? "whole voice (.csd)" : "score path (.sco)", median, high, results.size());
    met = met && median <= kMedianTarget && high <= kPercentileTarget;
  }
  if (!met)
    std::printf("target missed: median at most %.1f dB, 90th percentile at most %.1f dB\n",
                kMedianTarget, kPercentileTarget);
  const char* strict = std::getenv("STRICT");
  return !met && strict != nullptr && std::string(strict) == "1" ? 3 : 0;
}
