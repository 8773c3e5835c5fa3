// What a folder of pages holds: its banks, read back from the manifest
// beside each bank's page (bank.tsv), which names each voice's sound hash,
// phrase and spectrogram, so that a run adds to the collection and finds
// the sounds rendered before in any bank of the folder.
#pragma once

#include <string>
#include <vector>

#include "html/voice_entry.h"

constexpr const char* kBankManifest = "bank.tsv";  // beside a bank's page
constexpr const char* kCollectionLock = ".lock";   // in the folder given

// Every bank of the folder `given` ("" for the current one) whose manifest
// is of the format kManifestMark (bank_manifest.h) and whose page is there, with
// its voices, each bank's page relative to `given`, in folders of any name
// (with -t, "banks/.old/brass"). In the order the banks came into the
// collection (then by page), as the index lists them. What cannot be read
// adds nothing.
void read_collection(const std::string& given, std::vector<BankEntry>& banks,
                     std::vector<VoiceEntry>& voices);

// Marks each voice of `voices` whose sound bytes (the same hash), or
// failing that whose test phrase's samples, came first in an earlier one.
void mark_duplicates(std::vector<VoiceEntry>& voices);

// The whole file `name` in the folder open as `folder`; false when it
// cannot be read.
bool read_whole(int folder, const std::string& name, std::string& text);

// Holds the lock of the folder open as `folder` from construction to
// destruction (flock on its .lock), so that runs into one folder take
// turns to read the banks and write the index. Where the file system has
// no locks, the run goes on without. An ending signal ends the wait for
// another run's lock (render/ending_signals.h): then stopped().
class CollectionLock {
 public:
  explicit CollectionLock(int folder);
  ~CollectionLock();
  CollectionLock(const CollectionLock&) = delete;
  CollectionLock& operator=(const CollectionLock&) = delete;

  // True when a signal came while the lock was waited for: the caller
  // writes nothing, and the run ends by the signal.
  [[nodiscard]] bool stopped() const { return stopped_; }

 private:
  int fd_;
  bool stopped_ = false;
};
