// Making the folder a bank's scores go into, with its parents, and taking
// away again what was made when the bank fails, so that a failed bank
// leaves the disk as it found it.
#pragma once

#include <string>
#include <vector>

// A bank interrupted by a signal takes its folders away as a failed bank
// does: the signal waits until the run looks for it
// (render/ending_signals.h).
class MadeFolders {
 public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;

  // Makes `folder` and any missing parents, as mkdir -p does, and keeps the
  // names of those it made. False when one cannot be made: failed() names
  // it, with errno set.
  bool make(const std::string& folder);
  [[nodiscard]] const std::string& failed() const { return failed_; }

  // Removes the folders made, the innermost first. A folder that something
  // else has put a file into since is left; any other failure to remove one
  // is printed, "Couldn't remove FOLDER". False when a folder stays. Then
  // removes the folders of the path that another run made since this one
  // began, as far as they are empty (and their file system keeps a birth
  // time): two runs into one new folder that end at once leave nothing.
  bool remove();

 private:
  std::vector<std::string> made_;  // in the order made: parents first
  std::string failed_;             // the folder that make could not make
  std::string folder_;             // the one make was asked for
};
