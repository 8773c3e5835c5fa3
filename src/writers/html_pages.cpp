#include "writers/html_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "disk/made_folders.h"
#include "disk/messages.h"
#include "disk/own_output.h"
#include "disk/replacement.h"
#include "html/bank_manifest.h"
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
#include "render/shared_library.h"
#include "score/score_name.h"
#include "writers/bank_voices.h"
#include "writers/orchestra_file.h"
#include "writers/page_folder.h"
#include "writers/voice_document.h"
#include "writers/wav_files.h"

namespace {

constexpr int kPhraseRate = 48000;  // Hz, the renders' rate

constexpr const char* kBankPage = "index.html";  // in the bank's folder
constexpr const char* kIndex = "index.html";     // in the folder given
constexpr const char* kManifest = "voices.csv";  // beside the index

// What renders the sounds: a bank's pages and the sounds rendered by
// another version are made again.
constexpr const char* kProgram = "dx7sco " DX7SCO_VERSION;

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
std::string own_part(std::string given, const std::string& folder) {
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

// The spectrogram's file of the sound file `sound`: "patch01ALG05.png".
std::string png_of(const std::string& sound) {
  return sound.substr(0, sound.rfind('.')) + ".png";
}

// The folder of a bank's page from the folder given: "banks/brass".
std::string folder_of_page(const std::string& page) {
  const std::size_t slash = page.rfind('/');
  return slash == std::string::npos ? "" : page.substr(0, slash);
}

// `name` inside `folder` ("" for the current one).
std::string inside(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder + (folder.back() == '/' ? "" : "/") + name;
}

// Reads the folder's banks into `collection`, once.
void read_known(const std::string& given, PageCollection& collection) {
  if (collection.read) return;
  collection.read = true;
  read_collection(given, collection.known, collection.known_voices);
  for (std::size_t i = 0; i < collection.known_voices.size(); ++i) {
    collection.sound_of.emplace(collection.known_voices[i].hash, i);
  }
}

// The sound files and spectrograms that `voice`'s sound hash had when
// this program rendered it in a bank of the folder; false when there is
// none, or its files cannot be read.
bool sound_made_before(const std::string& given, const PageCollection& collection,
                       VoiceEntry& voice, std::string& ogg) {
  const auto found = collection.sound_of.find(voice.hash);
  if (found == collection.sound_of.end()) return false;
  const VoiceEntry& before = collection.known_voices[found->second];
  const BankEntry& bank = collection.known[before.bank];
  if (bank.page.empty() || bank.program != kProgram) return false;
  const std::string folder = inside(given, folder_of_page(bank.page));
  if (!read_whole(AT_FDCWD, inside(folder, before.sound_file), ogg) ||
      !read_whole(AT_FDCWD, inside(folder, png_of(before.sound_file)), voice.spectrogram_png)) {
    return false;
  }
  voice.samples_hash = before.samples_hash;
  voice.seconds = before.seconds;
  return true;
}

// True when the folder's bank `old` shows the bank `now` and all its
// files are in `folder`: its pages need not be made again.
bool as_it_was(const BankEntry& old, const BankEntry& now, const PageCollection& collection,
               std::size_t old_place, int folder) {
  if (old.bytes_hash != now.bytes_hash || old.path != now.path || old.orchestra != now.orchestra ||
      old.program != now.program) {
    return false;
  }
  return std::all_of(collection.known_voices.begin(), collection.known_voices.end(),
                     [&](const VoiceEntry& voice) {
                       return voice.bank != old_place ||
                              (faccessat(folder, voice.sound_file.c_str(), R_OK, 0) == 0 &&
                               faccessat(folder, png_of(voice.sound_file).c_str(), R_OK, 0) == 0);
                     });
}

// Adds the bank just written, `bank` and `voices`, to what the run knows,
// in place of the bank that was at its page, if any (`old`).
void know(PageCollection& collection, const BankEntry& bank, std::vector<VoiceEntry>& voices,
          std::size_t old) {
  const std::size_t place = collection.known.size();
  collection.known.push_back(bank);
  for (VoiceEntry& voice : voices) {
    voice.bank = place;
    std::string().swap(voice.spectrogram_png);  // on the page and on disk now
    collection.known_voices.push_back(std::move(voice));
  }
  if (old == VoiceEntry::kUnique) {
    for (std::size_t i = collection.known_voices.size() - voices.size();
         i < collection.known_voices.size(); ++i) {
      collection.sound_of.emplace(collection.known_voices[i].hash, i);
    }
    return;
  }
  // The earlier files at that page are gone: so are the sounds they held.
  collection.known[old].page.clear();
  collection.sound_of.clear();
  for (std::size_t i = 0; i < collection.known_voices.size(); ++i) {
    if (!collection.known[collection.known_voices[i].bank].page.empty()) {
      collection.sound_of.emplace(collection.known_voices[i].hash, i);
    }
  }
}

// Removes from `folder` (AT_FDCWD or an open folder, shown as `prefix`)
// the sound files and spectrograms of an earlier run that this one has not
// written: those of voices of another algorithm or past the bank's last
// voice, and the FLAC files pages once had. Prints what it cannot remove.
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
                       score_name_number(name, ".flac", kMaxVoicesPerFile) != 0 ||
                       score_name_number(name, ".png", kMaxVoicesPerFile) != 0;
    const bool ours = std::any_of(written.begin(), written.end(), [name](const WavVoice& voice) {
      return name == voice.name || name == png_of(voice.name);
    });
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

// The files every run writes besides the sounds, by path, and what each
// is, for the messages: the index, the manifest, the lock, every bank's
// page and manifest.
std::map<std::string, std::string> run_files(const std::string& given,
                                             const std::vector<PageBank>& banks) {
  std::map<std::string, std::string> files = {{inside(given, kIndex), "the index"},
                                              {inside(given, kManifest), "the manifest"},
                                              {inside(given, kCollectionLock), "the lock"}};
  for (const PageBank& bank : banks) {
    const std::string& folder = bank.to.folder;
    files.emplace(inside(folder, kBankPage), std::string("the page of bank ") + bank.path);
    files.emplace(inside(folder, kBankManifest), std::string("the manifest of bank ") + bank.path);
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

bool page_names_are_free(const std::string& given, const std::vector<PageBank>& banks) {
  const std::map<std::string, std::string> files = run_files(given, banks);
  for (const PageBank& bank : banks) {
    const auto found = clash(files, bank.to.folder);
    if (found == files.end()) continue;
    report_failure("Bank %s would go into the folder %s, where the run writes %s\n", bank.path,
                   found->first.c_str(), found->second.c_str());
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
  if (failed_for_want_of_memory(reason)) reason = kTooLittleMemoryToLoad;
  std::printf("Library %s, which --html needs, cannot be loaded: %s\n", library, reason);
  return false;
}

bool write_bank_pages(const char* path, const FileScan& scan, const Destination& to, int folder,
                      const PageSettings& settings, PageCollection& collection) {
  read_known(settings.given, collection);
  const std::string prefix = to.folder.empty() ? "" : to.folder + "/";
  const std::string own = own_part(settings.given, to.folder);
  const OwnOutput bank_file(path);
  bool replaces_itself =
      bank_file.is_bank(folder, kBankPage) || bank_file.is_bank(folder, kBankManifest);
  std::vector<VoiceEntry> voices;
  voices.reserve(scan.voices);
  std::vector<WavVoice> wavs;
  std::vector<PhraseStep> steps_of(scan.voices);
  // The orchestra of `dx7sco --orc BANK`: this bank's alone, numbered as
  // the first bank's.
  Destination alone = to;
  alone.first_instrument = settings.first_instrument;
  const std::string stem = instruments_of(alone);
  VoiceDocuments documents(scan, to);
  const bool made = for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    char sound[kScoreNameSize];
    voice_file_name(sound, number, scan, voice, FileKind::kOgg);
    if (bank_file.possible() &&
        (bank_file.is_bank(folder, sound) || bank_file.is_bank(folder, png_of(sound).c_str()))) {
      replaces_itself = true;
    }
    char score[kScoreNameSize];
    voice_file_name(score, number, scan, voice, FileKind::kScore);
    voices.push_back(entry_of(
        {0, number + 1}, voice,
        {sound, score, instrument_name(stem, number, scan), instrument_number(alone, number)}));
    WavVoice& render = wavs.emplace_back(WavVoice{number, {}, {}, render_cost(voice)});
    std::memcpy(render.name, sound, sizeof sound);
    render.after = after_render;
    return documents.write(render.document, number, voice, sound);
  });
  if (!made) return false;
  if (replaces_itself) {
    report_failure("Bank %s would be replaced by its own output\n", path);
    return false;
  }
  // Shown as printable UTF-8, as the pages are declared; the page's
  // address keeps the folder's own bytes, percent-encoded.
  BankEntry entry{shown_path(path),
                  own + "/" + kBankPage,
                  shown_path(to.orchestra),
                  file_hash(scan.bytes, scan.size),
                  std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count(),
                  kProgram};
  const auto old =
      std::find_if(collection.known.begin(), collection.known.end(),
                   [&entry](const BankEntry& bank) { return bank.page == entry.page; });
  const std::size_t old_place = old == collection.known.end()
                                    ? VoiceEntry::kUnique
                                    : static_cast<std::size_t>(old - collection.known.begin());
  if (old_place != VoiceEntry::kUnique) {
    // Its place in the collection stays.
    entry.added = old->added;
    if (as_it_was(*old, entry, collection, old_place, folder)) {
      collection.banks.push_back(entry);
      return true;
    }
  }
  // The voices are all in place now: their entries stay where they are. A
  // sound rendered before is taken as it is.
  for (std::size_t i = 0; i < wavs.size(); ++i) {
    steps_of[i].entry = &voices[i];
    wavs[i].context = &steps_of[i];
    wavs[i].render = !sound_made_before(settings.given, collection, voices[i], wavs[i].contents);
  }
  bool written = false;
  {
    Replacement replacement(folder, prefix);
    written =
        render_wavs(path, wavs, replacement, folder, prefix, {settings.jobs, SampleFormat::kPcm24});
    // The page marks the voices heard before in the bank, in its voices'
    // order whichever render ended first; the index, in the collection.
    mark_duplicates(voices);
    for (std::size_t i = 0; written && i < voices.size(); ++i) {
      written = replacement.add(png_of(voices[i].sound_file).c_str(), voices[i].spectrogram_png);
    }
    if (written) {
      std::string page;
      write_bank_page(page, entry, {entry}, voices, 0, voices.size(), index_from(own));
      std::string manifest;
      write_bank_manifest(manifest, entry, voices.data(), voices.size());
      written = replacement.add(kBankPage, page) && replacement.add(kBankManifest, manifest) &&
                replacement.commit();
    }
    if (!written) (void)replacement.discard();  // reports what it cannot remove
  }
  if (!written) return false;
  // The bank's pages are written; a stale file that stays is reported.
  (void)remove_stale_sounds(folder, prefix, wavs);
  collection.banks.push_back(entry);
  know(collection, entry, voices, old_place);
  return true;
}

namespace {

// "DIR/", or nothing for the current folder.
std::string prefix_of(const std::string& given) {
  return given.empty() || given.back() == '/' ? given : given + '/';
}

// Writes index.html and voices.csv of every bank the folder given as
// `given`, open as `folder`, holds; the caller holds its lock.
bool write_index_files(int folder, const std::string& given) {
  std::vector<BankEntry> banks;
  std::vector<VoiceEntry> voices;
  read_collection(given, banks, voices);
  mark_duplicates(voices);
  std::string index;
  write_index_page(index, banks, voices);
  std::string manifest;
  write_voices_csv(manifest, banks, voices);
  Replacement replacement(folder, prefix_of(given));
  const bool written = replacement.add(kIndex, index) && replacement.add(kManifest, manifest) &&
                       replacement.commit();
  if (!written) (void)replacement.discard();  // reports what it cannot remove
  return written;
}

// A bank taken out of the collection: its folder, open, and its manifest,
// renamed to `parked` until the index without it is written.
struct DroppedBank {
  std::string shown;  // its folder, as the messages name it
  int folder;
  std::string parked;
  std::vector<std::string> files;  // its page, sounds and spectrograms
};

// Parks the manifest of `bank`; false, said, when its folder holds none.
bool park_manifest(const PageBank& bank, std::vector<DroppedBank>& dropped) {
  const Destination& to = bank.to;
  const int folder =
      to.folder.empty() ? AT_FDCWD : open(to.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string text;
  BankEntry entry{};
  std::vector<VoiceEntry> voices;
  const bool found = folder != -1 && read_whole(folder, kBankManifest, text) &&
                     read_bank_manifest(text, 0, entry, voices);
  const std::string parked = std::string(kBankManifest) + "." + std::to_string(getpid()) + ".tmp";
  if (found && renameat(folder, kBankManifest, folder, parked.c_str()) == 0) {
    DroppedBank& d =
        dropped.emplace_back(DroppedBank{shown_prefix(to), folder, parked, {kBankPage}});
    for (const VoiceEntry& voice : voices) {
      d.files.push_back(voice.sound_file);
      d.files.push_back(png_of(voice.sound_file));
    }
    return true;
  }
  if (found) {
    const int error = errno;
    report_failure("Couldn't remove %s%s\n", shown_prefix(to).c_str(), kBankManifest);
    report_reason(shown_prefix(to), kBankManifest, error);
  } else {
    report_failure("Bank %s is not in the collection\n", bank.path);
  }
  if (folder != -1 && folder != AT_FDCWD) (void)close(folder);  // only read
  return false;
}

// Removes what is left of a bank taken out, then its folder if empty.
void remove_dropped(const DroppedBank& d) {
  for (const std::string& name : d.files) {
    if (unlinkat(d.folder, name.c_str(), 0) == 0 || errno == ENOENT) continue;
    report_failure("Couldn't remove %s%s\n", d.shown.c_str(), name.c_str());
  }
  if (unlinkat(d.folder, d.parked.c_str(), 0) != 0 && errno != ENOENT) {
    report_failure("Couldn't remove %s%s\n", d.shown.c_str(), d.parked.c_str());
  }
  if (d.folder != AT_FDCWD) {
    (void)close(d.folder);  // only read
    // Left when it holds files of the user's.
    (void)rmdir(d.shown.substr(0, d.shown.size() - 1).c_str());
  }
}

}  // namespace

bool write_collection(const std::string& given) {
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
  bool written = false;
  {
    // Another run into the folder writes the index before or after this
    // one, each of every bank there is.
    const CollectionLock lock(folder);
    written = !lock.stopped() && write_index_files(folder, given);
  }
  if (folder != AT_FDCWD) (void)close(folder);  // only read: nothing is lost
  if (!written) (void)made.remove();
  return written;
}

bool drop_banks(const std::string& given, const std::vector<PageBank>& banks) {
  const int folder =
      given.empty() ? AT_FDCWD : open(given.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder == -1) {
    const int error = errno;
    report_failure("Cannot open folder %s\n", given.c_str());
    report_reason("", given, error);
    return false;
  }
  bool all = true;
  std::vector<DroppedBank> dropped;
  bool written = false;
  {
    const CollectionLock lock(folder);
    for (std::size_t i = 0; i < banks.size() && !lock.stopped(); ++i) {
      if (!park_manifest(banks[i], dropped)) all = false;
    }
    written = !dropped.empty() && write_index_files(folder, given);
    // Not written: the banks stay in the collection, as they were.
    for (std::size_t i = 0; !written && i < dropped.size(); ++i) {
      const DroppedBank& d = dropped[i];
      if (renameat(d.folder, d.parked.c_str(), d.folder, kBankManifest) != 0) {
        report_failure("Couldn't write %s%s\n", d.shown.c_str(), kBankManifest);
      }
      if (d.folder != AT_FDCWD) (void)close(d.folder);  // only read
    }
  }
  if (folder != AT_FDCWD) (void)close(folder);  // only read: nothing is lost
  if (!written) return false;
  // Out of the index now: their files can go.
  for (const DroppedBank& d : dropped) remove_dropped(d);
  return all;
}
