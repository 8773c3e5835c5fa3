// A tmpfs of a given size, mounted over a folder for a test and unmounted
// after it, for runs that fill the disk. Mounting needs root (or a user
// namespace); a test skips when mounted() is false.
#pragma once

#include <sys/mount.h>

#include <cstddef>
#include <string>

class SmallFilesystem {
 public:
  SmallFilesystem(const std::string& path, std::size_t bytes) : path_(path) {
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFilesystem() {
    if (mounted_) umount(path_.c_str());
  }
  SmallFilesystem(const SmallFilesystem&) = delete;
  SmallFilesystem& operator=(const SmallFilesystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_;
};
