// Making the folder a bank's scores go into, with its parents, and taking
// away again what was made when the bank fails, so that a failed bank
// leaves the disk as it found it.
#pragma once

#include <string>
#include <vector>

class MadeFolders {
 public:
  // Makes `folder` and any missing parents, as mkdir -p does, and keeps the
  // names of those it made. False when one cannot be made.
  bool make(const std::string& folder);

  // Removes the folders made, the innermost first. A folder that something
  // else has put a file into since is left; any other failure to remove one
  // is printed, "Couldn't remove FOLDER". False when a folder stays.
  bool remove();

 private:
  std::vector<std::string> made_;  // in the order made: parents first
};
