#include "writers/wav_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "bank/voice.h"
#include "disk/messages.h"
#include "disk/replacement.h"
#include "orchestra/algorithms.h"
#include "render/csound_library.h"
#include "render/render_pool.h"
#include "writers/bank_voices.h"
#include "writers/voice_document.h"
#include "writers/voice_files.h"

namespace {

void report(const char* path, const WavVoice& voice, const Render& render, const Naming& naming) {
  if (render.out_of_memory) {
    (void)std::fprintf(stderr, "dx7sco: %s: voice %zu: not enough memory (try fewer at once, -j)\n",
                       path, voice.number + 1);
  }
  for (const std::string& line : render.messages.complaints()) {
    (void)std::fprintf(stderr, "dx7sco: %s: voice %zu: %s\n", path, voice.number + 1,
                       in_users_terms(line, naming).c_str());
  }
  if (const std::size_t more = render.messages.complaints_left_out(); more > 0) {
    (void)std::fprintf(stderr, "dx7sco: %s: voice %zu: (%zu more lines)\n", path, voice.number + 1,
                       more);
  }
}

}  // namespace

std::string in_users_terms(std::string line, const Naming& naming) {
  const auto replace_all = [&line](const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t at = line.find(from); at != std::string::npos;
         at = line.find(from, at + to.size())) {
      line.replace(at, from.size(), to);
    }
  };
  replace_all(naming.output, naming.file);
  replace_all(naming.folder, naming.shown);
  return line;
}

void report_disk_full(const std::string& shown) {
  std::string folder = shown.empty() ? "." : shown;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  (void)std::fprintf(stderr, "dx7sco: %s: the disk is full: the sound does not fit\n",
                     folder.c_str());
}

// The folder as Csound is to name it, "/proc/self/fd/N/", where N is a
// descriptor of `folder` kept open in `kept` (-1 when it is `folder`
// itself); empty, and said, when /proc cannot give it.
std::string folder_by_descriptor(int folder, const std::string& shown, int& kept) {
  kept = -1;
  int fd = folder;
  if (fd == AT_FDCWD) fd = kept = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat by_fd = {};
  struct stat by_proc = {};
  std::string named = "/proc/self/fd/" + std::to_string(fd) + "/";
  if (fd >= 0 && fstat(fd, &by_fd) == 0 && stat(named.c_str(), &by_proc) == 0 &&
      by_fd.st_dev == by_proc.st_dev && by_fd.st_ino == by_proc.st_ino) {
    return named;
  }
  report_failure("Cannot render into %s without /proc\n", shown.empty() ? "." : shown.c_str());
  if (kept >= 0) (void)close(kept);  // only read: nothing is lost
  kept = -1;
  return "";
}

// A voice without feedback computes its operators all at once: a feedback
// path runs a sample at a time, at about three times the cost
// (bench/orchestra_speed.sh), a loop of several operators at about four.
unsigned render_cost(const Voice& voice) {
  if (voice.global.FEEDBACK == 0) return 1;  // the orchestras keep any other to 1..7
  return feedback_path_length(algorithm(played_algorithm(voice))) > 1 ? 4 : 3;
}

namespace {

// Says which renders failed and why: "Couldn't write NAME" on standard
// output for each, Csound's lines a voice on standard error, or for a full
// disk one line for all. True when one failed. `voice_of` gives each
// job's voice; `folder` names the folder as Csound was given it and as the
// user knows it.
bool report_failed_renders(const char* path, const std::vector<WavVoice>& voices,
                           const std::vector<RenderJob>& jobs,
                           const std::vector<std::size_t>& voice_of, const Naming& folder) {
  bool failed = false;
  bool disk_full = false;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].render.outcome != RenderOutcome::kFailed) continue;
    // A full disk is said once for all, below, not in Csound's words a voice.
    if (jobs[i].render.messages.disk_full()) {
      disk_full = true;
    } else {
      const WavVoice& voice = voices[voice_of[i]];
      report(path, voice, jobs[i].render,
             Naming{jobs[i].output, folder.shown + voice.name, folder.folder, folder.shown});
    }
    std::printf("Couldn't write %s%s\n", folder.shown.c_str(), voices[voice_of[i]].name);
    failed = true;
  }
  if (disk_full) report_disk_full(folder.shown);
  return failed;
}

// Gives each voice of `voices` its temporary file in `replacement`: the
// file made before as it is, or a job that renders into the file, named
// as Csound sees `named`, the folder. False when a file cannot be made.
bool queue_renders(std::vector<WavVoice>& voices, Replacement& replacement,
                   const std::string& named, std::vector<RenderJob>& jobs,
                   std::vector<std::size_t>& voice_of) {
  for (std::size_t i = 0; i < voices.size(); ++i) {
    WavVoice& voice = voices[i];
    if (!voice.render) {
      if (!replacement.add(voice.name, voice.contents)) return false;
      continue;
    }
    const char* temp = replacement.reserve(voice.name);
    if (temp == nullptr) return false;
    RenderJob& job = jobs.emplace_back();
    voice_of.push_back(i);
    job.document = std::move(voice.document);
    job.output = named + temp;
    job.cost = voice.cost;
    if (voice.after != nullptr) {
      job.output += ".wav";
      job.after = voice.after;
      job.context = voice.context;
    }
  }
  return true;
}

}  // namespace

bool render_wavs(const char* path, std::vector<WavVoice>& voices, Replacement& replacement,
                 int folder, const std::string& shown, const RenderSettings& settings) {
  int kept = -1;
  const std::string named = folder_by_descriptor(folder, shown, kept);
  if (named.empty()) return false;
  std::vector<RenderJob> jobs;
  std::vector<std::size_t> voice_of;  // the voice of each job
  if (!queue_renders(voices, replacement, named, jobs, voice_of)) {
    if (kept >= 0) (void)close(kept);
    return false;
  }
  if (jobs.empty()) {
    if (kept >= 0) (void)close(kept);  // only read: nothing is lost
    return true;
  }
  // Measured on the costliest render.
  const RenderJob& sample =
      *std::max_element(jobs.begin(), jobs.end(),
                        [](const RenderJob& a, const RenderJob& b) { return a.cost < b.cost; });
  const unsigned threads = renders_that_fit(settings.jobs != 0 ? settings.jobs : available_cores(),
                                            *csound_library(), sample);
  if (threads == 0) {
    report_failure("Not enough memory to render %s\n", path);
    (void)std::fprintf(
        stderr,
        "dx7sco: %s: the limits on memory (ulimit -v, -d) leave too little for one render\n", path);
    if (kept >= 0) (void)close(kept);
    return false;
  }
  const int signal_number = render_all(*csound_library(), jobs, threads, settings.format);
  if (kept >= 0) (void)close(kept);      // only read: nothing is lost
  if (signal_number != 0) return false;  // the run ends by it: nothing to say
  const bool failed =
      report_failed_renders(path, voices, jobs, voice_of, Naming{"", "", named, shown});
  if (failed) return false;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // Stopped with no render failing: the renders could not all be started.
    if (jobs[i].render.outcome != RenderOutcome::kRendered) {
      std::printf("Couldn't write %s%s\n", shown.c_str(), voices[voice_of[i]].name);
      return false;
    }
  }
  return true;
}

bool write_wav_files(const char* path, const FileScan& scan, const Destination& to, int folder,
                     const RenderSettings& settings) {
  Replacement replacement(folder, shown_prefix(to));
  VoiceDocuments documents(scan, to);
  std::vector<WavVoice> wavs;
  bool written = for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    WavVoice& render = wavs.emplace_back(WavVoice{number, {}, {}, render_cost(voice)});
    voice_file_name(render.name, number, scan, voice, FileKind::kWav);
    return documents.write(render.document, number, voice, render.name);
  });
  if (written) written = render_wavs(path, wavs, replacement, folder, shown_prefix(to), settings);
  return finish_voice_files(replacement, written, to, "WAV file");
}
