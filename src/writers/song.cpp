#include "writers/song.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "csd/song_document.h"
#include "disk/replacement.h"
#include "midi/midi_file.h"
#include "render/csound_library.h"
#include "render/render_pool.h"
#include "writers/orchestra_file.h"
#include "writers/wav_files.h"

namespace {

constexpr long long kMaxMidiSize = 64LL << 20;  // bytes: far more than any song

// The file's bytes, or a reason on standard error and false.
bool read_song(const char* path, std::string& bytes) {
  struct stat info {};
  if (stat(path, &info) != 0) {
    (void)std::fprintf(stderr, "dx7sco: %s: %s\n", path, std::strerror(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    (void)std::fprintf(stderr, "dx7sco: %s: not a standard MIDI file: not a regular file\n", path);
    return false;
  }
  if (info.st_size > kMaxMidiSize) {
    (void)std::fprintf(stderr, "dx7sco: %s: not a standard MIDI file: larger than %lld bytes\n",
                       path, kMaxMidiSize);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    (void)std::fprintf(stderr, "dx7sco: %s: cannot be read\n", path);
    return false;
  }
  return true;
}

// `seconds` for a reader: "3 min 05 s", "4 h 08 min", "142 years".
std::string duration(double seconds) {
  constexpr double kYear = 365.25 * 24 * 60 * 60;
  char text[48];
  if (seconds >= kYear) {
    (void)std::snprintf(text, sizeof text, "%.0f years", seconds / kYear);
    return text;
  }
  // Whole seconds, in integers: no mathematics library is loaded for this.
  constexpr unsigned long kMinute = 60;
  constexpr unsigned long kHour = 60 * kMinute;
  const auto whole = static_cast<unsigned long>(seconds);
  if (whole >= kHour) {
    (void)std::snprintf(text, sizeof text, "%lu h %02lu min", whole / kHour,
                        whole % kHour / kMinute);
  } else {
    (void)std::snprintf(text, sizeof text, "%lu min %02lu s", whole / kMinute, whole % kMinute);
  }
  return text;
}

// The longest sound a WAV file holds at the song's rate, in stereo, in
// `format`: its sizes are 32-bit counts of bytes (less room for its header).
double longest_wav(const SongSettings& settings, bool float_samples) {
  constexpr double kWavBytes = 4294967295.0 - 1024;
  const double bytes_a_second = settings.rate * 2.0 * (float_samples ? 4 : 3);
  return kWavBytes / bytes_a_second;
}

}  // namespace

bool song_can_play(const char* path, const SongSettings& settings, bool float_samples,
                   double& end) {
  std::string bytes;
  if (!read_song(path, bytes)) return false;
  const MidiSummary summary =
      summarize_midi(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (!summary.valid) {
    (void)std::fprintf(stderr, "dx7sco: %s: not a standard MIDI file: %s\n", path,
                       summary.problem.c_str());
    return false;
  }
  if (summary.notes == 0) {
    (void)std::fprintf(stderr, "dx7sco: %s: plays no notes; nothing written\n", path);
    return false;
  }
  if (summary.format == 0 && summary.tracks > 1) {
    (void)std::fprintf(stderr,
                       "dx7sco: %s: warning: a type-0 file of %u tracks; they play together, as "
                       "Csound plays them\n",
                       path, summary.tracks);
  }
  // Its last release may ring kSongTail after its last message.
  const double longest = longest_wav(settings, float_samples);
  if (summary.end + kSongTail > longest) {
    (void)std::fprintf(stderr,
                       "dx7sco: %s: lasts %s with its last release, longer than a WAV file "
                       "holds (%s at this rate and sample format); nothing written\n",
                       path, duration(summary.end + kSongTail).c_str(), duration(longest).c_str());
    return false;
  }
  end = summary.end;
  return true;
}

std::string song_wav_name(const char* path) {
  std::string name = path;
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    name.erase(0, slash + 1);
  }
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  return name + ".wav";
}

bool render_song(const SongRender& song, const std::string& orchestra, Replacement& replacement,
                 int folder, const std::string& shown) {
  const char* path = song.midi;
  const std::string name = song_wav_name(path);
  int kept = -1;
  const std::string named = folder_by_descriptor(folder, shown, kept);
  if (named.empty()) return false;
  const char* temp = replacement.reserve(name.c_str());
  if (temp == nullptr) {
    if (kept >= 0) (void)close(kept);
    return false;
  }
  std::vector<RenderJob> jobs(1);
  write_song_document(jobs[0].document, orchestra, song.settings, song.end);
  jobs[0].output = named + temp;
  // Csound looks for a relative name in its own folders too: it gets the
  // file's whole path.
  char* whole = realpath(path, nullptr);
  jobs[0].midi_file = whole != nullptr ? whole : path;
  std::free(whole);
  // Csound that runs out of memory as it starts may crash: a render that
  // cannot fit, as measured on the song itself, is refused before it begins.
  if (renders_that_fit(1, *csound_library(), jobs[0]) == 0) {
    if (kept >= 0) (void)close(kept);
    (void)std::fprintf(
        stderr,
        "dx7sco: %s: the limits on memory (ulimit -v, -d) leave too little for the render\n", path);
    return false;
  }
  const int signal_number = render_all(*csound_library(), jobs, 1, song.format);
  if (kept >= 0) (void)close(kept);      // only read: nothing is lost
  if (signal_number != 0) return false;  // the run ends by it: nothing to say
  const Render& render = jobs[0].render;
  if (render.outcome == RenderOutcome::kRendered) return true;
  if (render.messages.disk_full()) {
    report_disk_full(shown);
  } else if (render.out_of_memory) {
    (void)std::fprintf(
        stderr,
        "dx7sco: %s: the limits on memory (ulimit -v, -d) leave too little for the render\n", path);
  } else {
    const Naming naming{jobs[0].output, shown + name, named, shown};
    for (const std::string& line : render.messages.complaints()) {
      (void)std::fprintf(stderr, "dx7sco: %s: %s\n", path, in_users_terms(line, naming).c_str());
    }
  }
  std::printf("Couldn't write %s%s\n", shown.c_str(), name.c_str());
  return false;
}

bool write_song(const FileScan& scan, const Destination& to, int folder, const SongRender& song) {
  std::vector<std::string> instruments;
  const std::string text = bank_orchestra_text(scan, to, instruments);
  const std::string shown = shown_prefix(to);
  Replacement replacement(folder, shown);
  if (render_song(song, text, replacement, folder, shown) && replacement.commit()) {
    return true;
  }
  (void)replacement.discard();  // reports what it cannot remove
  return false;
}
