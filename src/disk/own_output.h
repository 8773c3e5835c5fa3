// Telling whether an output about to be written is the bank it is made
// from: a bank named like one of its own scores, in the folder they go
// into, would be replaced by that score.
#pragma once

#include <sys/types.h>

#include <string>

class OwnOutput {
 public:
  // Looks at the file at the bank's `path`: one lstat, and a stat when the
  // path is a symbolic link. A path that no longer names a file has nothing
  // an output could replace.
  explicit OwnOutput(const char* path);

  // False when no output can be the bank: the bank has a single name, and
  // it has not the form of an output's. Then no output need be looked at.
  [[nodiscard]] bool possible() const;

  // True when `name` in `folder` (AT_FDCWD or an open folder) is the bank's
  // file, by device and inode. A symbolic link at `name` is not: the output
  // replaces the link, not what it points to.
  [[nodiscard]] bool is_bank(int folder, const char* name) const;

 private:
  bool exists_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  // The bank's one directory entry, when the file has no other names and
  // the path is not a link: only an output of that name can be the bank.
  // Empty when any output could be.
  std::string only_name_;
};
