// The files of --html: for each bank, in its own folder, a page, its
// manifest (bank.tsv) and per voice an Ogg Vorbis file of its rendered
// phrase and a PNG file of its spectrogram; for the collection, index.html
// and voices.csv in the folder given, of every bank the folder holds. Each
// bank's files are replaced all at once or not at all, as --wav replaces
// its WAV files, and the index and the manifest last. A bank whose bytes
// are those of its pages is left as it is, and a voice whose sound was
// rendered before, in any bank of the folder, is not rendered again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bank/sysex.h"
#include "html/voice_entry.h"
#include "writers/destination.h"

// What the pages of a bank are told of the run besides the bank.
struct PageSettings {
  std::string given;     // the folder given with -d, "" for the current one
  int first_instrument;  // --number: where the orchestra of a bank alone numbers from
  unsigned jobs;         // -j: voices rendered at once; 0 for one per core
};

// A bank of the run, as given, and where its pages go.
struct PageBank {
  const char* path;
  Destination to;
};

// What the run knows of the collection.
struct PageCollection {
  std::vector<BankEntry> banks;  // the run's, written or found as they were
  // The folder's banks, read as the run's first bank begins, and each of
  // the run's once written; a bank written again leaves its earlier entry
  // with no page.
  std::vector<BankEntry> known;
  std::vector<VoiceEntry> known_voices;
  std::map<std::uint64_t, std::size_t> sound_of;  // a voice of known_voices by sound hash
  bool read = false;                              // `known` is read
};

// Loads the libraries --html needs besides Csound's, libsndfile.so.1 (which
// must write Ogg Vorbis), libz.so.1 and libfftw3.so.3. When one cannot be,
// prints "Library NAME, which --html needs, cannot be loaded: REASON" and
// returns false.
bool load_page_libraries();

// Refuses, before anything is rendered, a run whose names would clash: a
// bank's folder (or one of the folders it lies in) at the name of the
// index, the manifest or another bank's page ("Bank BANK would go into the
// folder DIR, where the run writes WHAT"), or any of those files' names
// taken by a folder on disk ("Couldn't write NAME", and why).
// `given` is the folder given with -d, "" for the current one.
bool page_names_are_free(const std::string& given, const std::vector<PageBank>& banks);

// Renders every voice of the bank `path`, read into `scan`, and writes its
// page and sound files into `to`'s folder, open as `folder`; adds the bank
// and its voices to `collection` when they are written. Prints what fails.
bool write_bank_pages(const char* path, const FileScan& scan, const Destination& to, int folder,
                      const PageSettings& settings, PageCollection& collection);

// Writes index.html and voices.csv of every bank the folder `given` (made
// if missing; "" for the current one) holds, read back from their
// manifests, while holding the folder's lock. Prints what fails.
bool write_collection(const std::string& given);

// --drop: takes each of `banks` out of the collection in the folder
// `given` ("" for the current one), the folder its pages went into named
// as when it was added: its manifest first, then, once index.html
// and voices.csv without it are written (under the folder's lock), its
// page, sounds and spectrograms, and its folder when that is empty. A
// bank whose folder holds no manifest is said ("Bank BANK is not in the
// collection"), and the others are still taken out. When the index cannot
// be written, every bank stays as it was. True when every bank was taken
// out.
bool drop_banks(const std::string& given, const std::vector<PageBank>& banks);
