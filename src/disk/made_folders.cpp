#include "disk/made_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "disk/messages.h"

namespace {

constexpr mode_t kFolderMode = 0777;  // less the umask, as mkdir -p makes them

// When the run began, by the clock that stamps a folder's birth: read as
// the program starts, before any folder is made.
const timespec run_start = []() noexcept {
  timespec now{};
  (void)clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}();

// Runs begun this many seconds apart count as begun at once: the one begun
// second may find the folders the first has just made. (What it takes
// away is an empty folder, never a file.)
constexpr std::time_t kAtOnce = 2;

// True when the folder at `path` was made after the run began, or just
// before, as far as its file system keeps a birth time (statx): by another
// run of the converter that writes there too, most likely.
// A folder of the path that is gone already (removed by this run or
// another) counts as born during the run too: its parents may be.
bool born_during_run(const char* path) {
  struct statx info {};
  if (statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0) return errno == ENOENT;
  if ((info.stx_mask & STATX_BTIME) == 0 || !S_ISDIR(info.stx_mode)) return false;
  const auto seconds = static_cast<std::time_t>(info.stx_btime.tv_sec) + kAtOnce;
  return seconds > run_start.tv_sec ||
         (seconds == run_start.tv_sec &&
          static_cast<long>(info.stx_btime.tv_nsec) >= run_start.tv_nsec);
}

// Removes the empty folders of `path` (the whole of it, then its parents,
// cut at a slash in place) that another run made while this one ran: when
// runs into one folder end at once, each leaves the folders another made,
// which that other could not remove while its files were there. Stops at
// the first folder that was there before. `path` is left whole again.
void remove_folders_born_during_run(char* path) {
  std::size_t end = std::strlen(path);
  while (end > 0) {
    const char kept = path[end];
    path[end] = '\0';
    const bool born = born_during_run(path);
    if (born) (void)rmdir(path);  // only empty ones go
    path[end] = kept;
    if (!born) return;
    while (end > 0 && path[end - 1] != '/') --end;  // the parent's name ends before its slash
    while (end > 0 && path[end - 1] == '/') --end;
  }
}

}  // namespace

bool MadeFolders::make(const std::string& folder) {
  // The parents are looked at only when the folder itself cannot be made:
  // with many banks into one folder, each costs one mkdir.
  folder_ = folder;
  auto make_one = [this](const std::string& name) {
    if (mkdir(name.c_str(), kFolderMode) == 0) {
      made_.push_back(name);
      return true;
    }
    const int error = errno;
    failed_ = name;
    errno = error;
    return error == EEXIST;
  };
  if (make_one(folder)) return true;
  // Whatever the reason, the first folder on the path that cannot be made
  // is the one to name: a parent missing (ENOENT), a file or a name too
  // long on the path (ENOTDIR, ENAMETOOLONG), no right to write in one.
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
  std::string path = folder_;
  remove_folders_born_during_run(path.data());
  return removed;
}
