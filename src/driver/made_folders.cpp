#include "driver/made_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "driver/messages.h"

namespace {

constexpr mode_t kFolderMode = 0777;  // less the umask, as mkdir -p makes them

// The folders made, for the signal handler: the whole path of the
// innermost and the lengths of the made ones' names in it, parents first.
// A path the system could not take (PATH_MAX and longer) makes no folder.
char signal_path[PATH_MAX];
std::size_t signal_lengths[PATH_MAX / 2];  // each name is at least "x/" longer
volatile std::sig_atomic_t signal_count = 0;

// Keeps `folder`, about to be made with its parents, for the handler.
void arm_signal_path(const std::string& folder) {
  signal_count = 0;
  if (folder.size() >= sizeof signal_path) return;
  std::memcpy(signal_path, folder.c_str(), folder.size() + 1);
}

// A folder of `length` characters of the path has been made. Between its
// mkdir and this a signal would leave it: a few instructions, where
// holding signals back would cost two system calls a folder.
void arm_made(std::size_t length) {
  const std::sig_atomic_t count = signal_count;
  if (static_cast<std::size_t>(count) >= sizeof signal_lengths / sizeof signal_lengths[0]) return;
  signal_lengths[count] = length;
  signal_count = count + 1;
}

}  // namespace

void remove_made_folders_on_signal() {
  for (std::sig_atomic_t i = signal_count; i-- > 0;) {
    signal_path[signal_lengths[i]] = '\0';
    (void)rmdir(signal_path);  // only empty ones go; nothing can be reported from here
  }
  signal_count = 0;
}

MadeFolders::~MadeFolders() {
  signal_count = 0;
}

bool MadeFolders::make(const std::string& folder) {
  // The parents are looked at only when the folder itself cannot be made:
  // with many banks into one folder, each costs one mkdir.
  arm_signal_path(folder);
  auto make_one = [this](const std::string& name) {
    if (mkdir(name.c_str(), kFolderMode) == 0) {
      arm_made(name.size());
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
  signal_count = 0;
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
