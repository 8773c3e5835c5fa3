// The files of --html: for each bank, in its own folder, a page and an Ogg
// Vorbis file of each voice's rendered phrase; for the run, index.html and
// voices.csv in the folder given. Each bank's files are replaced all at
// once or not at all, as --wav replaces its WAV files, and the index and
// the manifest last, for the banks that were written.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "bank/sysex.h"
#include "driver/destination.h"
#include "html/voice_entry.h"

struct Options;

// What the run has written so far, for the index and the manifest.
struct PageCollection {
  std::vector<BankEntry> banks;
  std::vector<VoiceEntry> voices;
  std::map<std::uint64_t, std::size_t> first_of_hash;     // the first voice of each sound
  std::map<std::uint64_t, std::size_t> first_of_samples;  // of each rendered phrase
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
bool page_names_are_free(const Options& options);

// Renders every voice of the bank `path`, read into `scan`, and writes its
// page and sound files into `to`'s folder, open as `folder`; adds the bank
// and its voices to `collection` when they are written. Prints what fails.
bool write_bank_pages(const char* path, const FileScan& scan, const Destination& to, int folder,
                      const Options& options, PageCollection& collection);

// Writes index.html and voices.csv of `collection` into the folder given
// with -d (made if missing) or the current one. Prints what fails.
bool write_collection(const Options& options, const PageCollection& collection);
