/*
 * Records the bank's device and inode once, then compares output names against them, using the
 * bank's name, where it has just one, to rule out others without a system call.
 */
#include "disk/own_output.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "score/score_name.h"

OwnOutput::OwnOutput(const char* path) {
  struct stat st = {};
  if (lstat(path, &st) != 0) return;
  const bool link = S_ISLNK(st.st_mode);
  if (link && stat(path, &st) != 0) return;  // a dangling link names no file
  exists_ = true;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  if (link || st.st_nlink != 1) return;
  const std::string_view whole(path);
  const std::size_t slash = whole.rfind('/');
  only_name_ = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

bool OwnOutput::possible() const {
  if (!exists_) return false;
  // An empty name, as for a link or a file with several hard links, rules nothing out, so the
  // outputs must then be looked at.
  return only_name_.empty() ||
         only_name_.compare(0, kScoreNamePrefix.size(), kScoreNamePrefix) == 0;
}

bool OwnOutput::is_bank(int folder, const char* name) const {
  if (!exists_ || (!only_name_.empty() && only_name_ != name)) return false;
  struct stat st = {};
  return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device_ &&
         st.st_ino == inode_;
}
