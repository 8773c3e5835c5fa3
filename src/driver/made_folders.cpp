#include "driver/made_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "driver/messages.h"

namespace {

constexpr mode_t kFolderMode = 0777;  // less the umask, as mkdir -p makes them

}  // namespace

bool MadeFolders::make(const std::string& folder) {
  // The parents are looked at only when the folder itself cannot be made:
  // with many banks into one folder, each costs one mkdir.
  auto make_one = [this](const std::string& name) {
    if (mkdir(name.c_str(), kFolderMode) == 0) {
      made_.push_back(name);
      return true;
    }
    return errno == EEXIST;
  };
  if (make_one(folder)) return true;
  if (errno != ENOENT) return false;
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    if (!make_one(folder.substr(0, slash))) return false;
  }
  return make_one(folder);
}

bool MadeFolders::remove() {
  bool removed = true;
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    if (rmdir(it->c_str()) == 0) continue;
    // Not empty: another run writes there, or a temporary file that could
    // not be removed is left, and has been reported.
    if (errno == ENOTEMPTY || errno == EEXIST) {
      removed = false;
      continue;
    }
    const int error = errno;
    report_failure("Couldn't remove %s\n", it->c_str());
    report_reason("", *it, error);
    removed = false;
  }
  made_.clear();
  return removed;
}
