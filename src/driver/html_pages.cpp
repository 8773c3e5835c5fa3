#include "driver/html_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "csd/document.h"
#include "driver/bank_folder.h"
#include "driver/bank_voices.h"
#include "driver/made_folders.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/orchestra_file.h"
#include "driver/own_output.h"
#include "driver/replacement.h"
#include "driver/wav_files.h"
#include "html/bank_page.h"
#include "html/fftw_library.h"
#include "html/index_page.h"
#include "html/math_library.h"
#include "html/page_text.h"
#include "html/phrase_files.h"
#include "html/sndfile_library.h"
#include "html/sound_hash.h"
#include "html/spectrogram.h"
#include "html/voices_csv.h"
#include "html/zlib_library.h"
#include "score/score.h"
#include "score/score_name.h"
#include "score/score_stream.h"

namespace {

constexpr int kPhraseRate = 48000;  // Hz, the renders' rate

constexpr const char* kBankPage = "index.html";  // in the bank's folder
constexpr const char* kIndex = "index.html";     // in the folder given
constexpr const char* kManifest = "voices.csv";  // beside the index

// The spectrogram's plan, made once per run on the main thread.
const Spectrogram& spectrogram() {
  static const Spectrogram made(*fftw_library(), *zlib_library());
  return made;
}

// What the step after a voice's render needs: the entry its facts go to.
struct PhraseStep {
  VoiceEntry* entry;
};

// Turns the WAV file a render wrote into the Ogg Vorbis file beside it,
// named as the WAV file less ".wav", and the voice's spectrogram; removes
// the WAV file whatever happens.
bool after_render(RenderJob& job, void* context) {
  const std::string& wav = job.output;
  bool made = true;
  if (job.render.outcome == RenderOutcome::kRendered) {
    const std::string ogg = wav.substr(0, wav.size() - std::strlen(".wav"));
    std::string why;
    PhraseFacts facts;
    made = make_phrase_files(facts, *sndfile_library(), spectrogram(), wav, ogg, why);
    if (!made) job.render.messages.complain(why);
    VoiceEntry& entry = *static_cast<PhraseStep*>(context)->entry;
    entry.spectrogram_png = std::move(facts.png);
    entry.seconds = facts.seconds;
    entry.samples_hash = facts.samples_hash;
  }
  if (unlink(wav.c_str()) != 0 && errno != ENOENT) {
    job.render.messages.complain("cannot remove " + wav);
    made = false;
  }
  return made;
}

// The part of `folder` below the folder given: "banks/brass" of
// "out/banks/brass" with -d out.
std::string own_part(const Options& options, const std::string& folder) {
  std::string given = options.directory == nullptr ? "" : options.directory;
  if (!given.empty() && given.back() != '/') given += '/';
  return folder.substr(std::min(given.size(), folder.size()));
}

// The address of the index from a page in `own`: "../../index.html" from
// "banks/brass".
std::string index_from(const std::string& own) {
  std::string up;
  const auto depth = static_cast<std::size_t>(std::count(own.begin(), own.end(), '/')) + 1;
  for (std::size_t i = 0; i < depth; ++i) up += "../";
  return up + kIndex;
}

// The envelope of `rates` and `levels` read from a record.
EnvelopeSteps steps(std::uint8_t r1, std::uint8_t r2, std::uint8_t r3, std::uint8_t r4,
                    std::uint8_t l1, std::uint8_t l2, std::uint8_t l3, std::uint8_t l4) {
  return {{r1, r2, r3, r4}, {l1, l2, l3, l4}};
}

// Where a voice is in the run: its bank's place in the list, and its
// number (1..) in the bank.
struct VoicePlace {
  std::size_t bank;
  std::size_t number;
};

// What a voice's entry names besides the voice: its files and its
// instrument.
struct VoiceNames {
  const char* sound_file;
  const char* score_file;
  std::string instrument;
  int instrument_number;
};

// The entry of `voice`.
VoiceEntry entry_of(VoicePlace place, const Voice& voice, VoiceNames names) {
  VoiceEntry entry{};
  entry.bank = place.bank;
  entry.number = place.number;
  entry.name = shown_name(voice.name);
  entry.algorithm = played_algorithm(voice);
  entry.feedback = voice.global.FEEDBACK;
  entry.hash = sound_hash(voice);
  entry.same_as = VoiceEntry::kUnique;
  entry.sounds_as = VoiceEntry::kUnique;
  entry.sound_file = names.sound_file;
  entry.score_file = names.score_file;
  entry.instrument = std::move(names.instrument);
  entry.instrument_number = names.instrument_number;
  for (std::size_t op = 1; op <= kOperatorCount; ++op) {
    const dx7_operator& o = operator_n(voice, op);
    entry.envelopes[op - 1] = steps(o.OP_EG_R1, o.OP_EG_R2, o.OP_EG_R3, o.OP_EG_R4, o.OP_EG_L1,
                                    o.OP_EG_L2, o.OP_EG_L3, o.OP_EG_L4);
  }
  const dx7_globals& g = voice.global;
  entry.pitch_envelope = steps(g.PITCH_EG_R1, g.PITCH_EG_R2, g.PITCH_EG_R3, g.PITCH_EG_R4,
                               g.PITCH_EG_L1, g.PITCH_EG_L2, g.PITCH_EG_L3, g.PITCH_EG_L4);
  return entry;
}

// Drops the voices of a bank that was not written, and the sounds and
// phrases they were the first of.
void forget_from(PageCollection& collection, std::size_t first) {
  for (std::size_t i = first; i < collection.voices.size(); ++i) {
    const auto found = collection.first_of_hash.find(collection.voices[i].hash);
    if (found != collection.first_of_hash.end() && found->second == i) {
      collection.first_of_hash.erase(found);
    }
  }
  for (auto at = collection.first_of_samples.begin(); at != collection.first_of_samples.end();) {
    at = at->second >= first ? collection.first_of_samples.erase(at) : std::next(at);
  }
  collection.voices.resize(first);
}

// Removes from `folder` (AT_FDCWD or an open folder, shown as `prefix`)
// the sound files of an earlier run that this one has not written: the
// voices' sounds of another algorithm or past the bank's last voice, and
// the FLAC files pages once had. Prints what it cannot remove.
bool remove_stale_sounds(int folder, const std::string& prefix,
                         const std::vector<WavVoice>& written) {
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listed == -1 ? nullptr : fdopendir(listed);
  if (entries == nullptr) {
    if (listed != -1) (void)close(listed);  // only read
    return true;                            // nothing to look at: nothing is stale
  }
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    const bool sound = score_name_number(name, ".ogg", kMaxVoicesPerFile) != 0 ||
                       score_name_number(name, ".flac", kMaxVoicesPerFile) != 0;
    const bool ours = std::any_of(written.begin(), written.end(),
                                  [name](const WavVoice& voice) { return name == voice.name; });
    if (sound && !ours) stale.emplace_back(name);
  }
  (void)closedir(entries);  // only read
  bool removed = true;
  for (const std::string& name : stale) {
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) continue;
    report_failure("Couldn't remove %s%s\n", prefix.c_str(), name.c_str());
    removed = false;
  }
  return removed;
}

// `name` inside `folder` ("" for the current one).
std::string inside(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder + (folder.back() == '/' ? "" : "/") + name;
}

// The files every run writes besides the sounds, by path, and what each
// is, for the messages: the index, the manifest, every bank's page.
std::map<std::string, std::string> run_files(const Options& options) {
  const std::string given = options.directory == nullptr ? "" : options.directory;
  std::map<std::string, std::string> files = {{inside(given, kIndex), "the index"},
                                              {inside(given, kManifest), "the manifest"}};
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    files.emplace(inside(destination_of(options, i).folder, kBankPage),
                  std::string("the page of bank ") + options.banks[i]);
  }
  return files;
}

// The first of the folders `folder` lies in, from the outermost, and
// itself, that is one of `files`; files.end() when none is.
std::map<std::string, std::string>::const_iterator clash(
    const std::map<std::string, std::string>& files, const std::string& folder) {
  for (std::size_t end = folder.find('/'); end != std::string::npos;
       end = folder.find('/', end + 1)) {
    const auto found = files.find(folder.substr(0, end));
    if (found != files.end()) return found;
  }
  return files.find(folder);
}

}  // namespace

bool page_names_are_free(const Options& options) {
  const std::map<std::string, std::string> files = run_files(options);
  for (std::size_t i = 0; i < options.bank_count; ++i) {
    const std::string folder = destination_of(options, i).folder;
    const auto found = clash(files, folder);
    if (found == files.end()) continue;
    report_failure("Bank %s would go into the folder %s, where the run writes %s\n",
                   options.banks[i], found->first.c_str(), found->second.c_str());
    return false;
  }
  for (const auto& [path, what] : files) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    report_failure("Couldn't write %s\n", path.c_str());
    report_reason("", path, EISDIR);
    return false;
  }
  return true;
}

bool load_page_libraries() {
  const char* library = nullptr;
  const char* reason = nullptr;
  if (sndfile_library() == nullptr) {
    library = "libsndfile.so.1";
    reason = sndfile_library_failure();
  } else if (SF_INFO ogg{0, kPhraseRate, 1, phrase_format(), 0, 0};
             sndfile_library()->format_check(&ogg) == 0) {
    library = "libsndfile.so.1";
    reason = "it cannot write Ogg Vorbis";
  } else if (zlib_library() == nullptr) {
    library = "libz.so.1";
    reason = zlib_library_failure();
  } else if (fftw_library() == nullptr) {
    library = "libfftw3.so.3";
    reason = fftw_library_failure();
  } else if (math_library() == nullptr) {
    library = "libm.so.6";
    reason = math_library_failure();
  } else if (!spectrogram().ready()) {
    library = "libfftw3.so.3";
    reason = "it could not plan a transform";
  }
  if (library == nullptr) return true;
  std::printf("Library %s, which --html needs, cannot be loaded: %s\n", library, reason);
  return false;
}

bool write_bank_pages(const char* path, const FileScan& scan, const Destination& to, int folder,
                      const Options& options, PageCollection& collection) {
  const std::string prefix = to.folder.empty() ? "" : to.folder + "/";
  const std::size_t bank = collection.banks.size();
  const std::size_t first = collection.voices.size();
  const std::string own = own_part(options, to.folder);
  const OwnOutput bank_file(path);
  bool replaces_itself = bank_file.is_bank(folder, kBankPage);
  std::vector<WavVoice> wavs;
  std::vector<PhraseStep> steps_of(scan.voices);
  // The orchestra of `dx7sco --orc BANK`: this bank's alone, numbered as
  // the first bank's.
  Destination alone = to;
  alone.first_instrument = options.first_instrument;
  const std::string stem = instruments_of(alone);
  ScoreStream fpout;
  std::size_t number = 0;
  Dump dump{};
  for (std::size_t at = 0; next_dump(scan, at, dump);) {
    for (std::size_t index = 0; index < voice_count(dump); ++index, ++number) {
      const Voice voice = dump_voice(dump, index);
      make_current(voice);  // for the score writers
      char sound[kScoreNameSize];
      voice_file_name(sound, number, scan, voice, FileKind::kOgg);
      if (bank_file.possible() && bank_file.is_bank(folder, sound)) replaces_itself = true;
      char score[kScoreNameSize];
      voice_file_name(score, number, scan, voice, FileKind::kScore);
      VoiceEntry& entry = collection.voices.emplace_back(entry_of(
          {bank, number + 1}, voice,
          {sound, score, instrument_name(stem, number, scan), instrument_number(alone, number)}));
      const auto [place, fresh] = collection.first_of_hash.emplace(entry.hash, first + number);
      if (!fresh) entry.same_as = place->second;
      fpout.clear();
      printscore(fpout, voice.name);
      std::string document;
      char wav[kScoreNameSize];
      voice_file_name(wav, number, scan, voice, FileKind::kWav);
      write_csd(document, wav, voice, fpout.str());
      WavVoice& render =
          wavs.emplace_back(WavVoice{number, {}, std::move(document), render_cost(voice)});
      std::memcpy(render.name, sound, sizeof sound);
      render.after = after_render;
    }
  }
  if (replaces_itself) {
    report_failure("Bank %s would be replaced by its own output\n", path);
    forget_from(collection, first);
    return false;
  }
  // The voices are all in place now: their entries stay where they are.
  for (std::size_t i = 0; i < wavs.size(); ++i) {
    steps_of[i].entry = &collection.voices[first + i];
    wavs[i].context = &steps_of[i];
  }
  // Shown as printable UTF-8, as the pages are declared; the page's
  // address keeps the folder's own bytes, percent-encoded.
  BankEntry entry{shown_path(path), own + "/" + kBankPage, shown_path(to.orchestra)};
  collection.banks.push_back(entry);
  Replacement replacement(folder, prefix);
  bool written = render_wavs(path, wavs, replacement, folder, prefix, options);
  if (written) {
    // In the voices' order, once all are rendered, so that the first of
    // each phrase is the first in the run whichever render ended first.
    for (std::size_t i = first; i < collection.voices.size(); ++i) {
      VoiceEntry& voice = collection.voices[i];
      const auto [place, fresh] = collection.first_of_samples.emplace(voice.samples_hash, i);
      if (!fresh) voice.sounds_as = place->second;
    }
    std::string page;
    write_bank_page(page, entry, collection.banks, collection.voices, first, wavs.size(),
                    index_from(own));
    written = replacement.add(kBankPage, page) && replacement.commit();
    // The spectrograms are on the page now: the index needs none, so that
    // what the run holds of a bank does not grow with its pictures.
    for (std::size_t i = first; i < collection.voices.size(); ++i) {
      std::string().swap(collection.voices[i].spectrogram_png);
    }
  }
  // The bank's pages are written; a stale file that stays is reported.
  if (written) {
    (void)remove_stale_sounds(folder, prefix, wavs);
    return true;
  }
  (void)replacement.discard();  // reports what it cannot remove
  collection.banks.pop_back();
  forget_from(collection, first);
  return false;
}

bool write_collection(const Options& options, const PageCollection& collection) {
  const std::string given = options.directory == nullptr ? "" : options.directory;
  std::string prefix = given;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  MadeFolders made;
  if (!given.empty() && !made.make(given)) {
    report_failure("Cannot create folder %s\n", given.c_str());
    (void)made.remove();  // prints what it cannot remove
    return false;
  }
  const int folder =
      given.empty() ? AT_FDCWD : open(given.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder == -1) {
    report_failure("Cannot create folder %s\n", given.c_str());
    return false;
  }
  std::string index;
  write_index_page(index, collection.banks, collection.voices);
  std::string manifest;
  write_voices_csv(manifest, collection.banks, collection.voices);
  bool written = false;
  {
    Replacement replacement(folder, prefix);
    written = replacement.add(kIndex, index) && replacement.add(kManifest, manifest) &&
              replacement.commit();
    if (!written) (void)replacement.discard();  // reports what it cannot remove
  }
  if (folder != AT_FDCWD) (void)close(folder);  // only read: nothing is lost
  if (!written) (void)made.remove();
  return written;
}
