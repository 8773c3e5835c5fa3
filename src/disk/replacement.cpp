#include "disk/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <limits>
#include <utility>

#include "bank/sysex.h"
#include "disk/made_folders.h"
#include "disk/messages.h"
#include "render/ending_signals.h"
#include "score/score_name.h"

// The protocol, per score: one exclusive create of the temporary file, one
// write, one close; then, for all of them, one rename. There is no fsync: a
// score can always be made again from its bank, so surviving a power cut
// is not worth a disk flush per file.
//
// A rename can fail only as rarely as rename itself (an I/O error, a folder
// put at a score's name after the check). Then the scores before it are
// replaced, that score and the ones after it keep what they held, and their
// temporary files are removed.

namespace {

// Tries a few names before giving up: a file of an earlier run that was
// killed may hold the first, since process ids are reused.
constexpr int kNameAttempts = 16;

// Characters of the longest process id, as a long long with its sign, and
// of the highest attempt.
constexpr std::size_t kMaxPidSize = std::numeric_limits<long long>::digits10 + 2;
constexpr std::size_t kMaxAttemptSize = 2;
static_assert(kNameAttempts < 100, "an attempt takes two digits at most");
// Room for a score's name, ".PID-K.tmp" and the terminator.
constexpr std::size_t kTempNameSize =
    kScoreNameSize + sizeof '.' + kMaxPidSize + sizeof '-' + kMaxAttemptSize + sizeof ".tmp";

// The names of one replacement, slot k for the k-th file added: the
// temporary file and the score it becomes. A score's name too long for its
// slot (an orchestra named after its bank) leaves `final` empty and lives
// in the replacement's long_name_; its temporary file is named after
// kLongNameStandIn instead. The signal handler reads `temp`, so the slots
// are in static storage.
struct Slot {
  char temp[kTempNameSize];
  char final[kScoreNameSize];
};
// Two files a voice and two more: a bank's sounds, its spectrograms, its
// page and its manifest.
Slot slots[2 * kMaxVoicesPerFile + 2];
constexpr std::string_view kLongNameStandIn = "dx7sco-output";

// Slots [first_armed, armed_count) in `armed_folder` (AT_FDCWD or an open folder)
// name files that a signal removes. Arming a slot before its file is
// created leaves no moment at which an interrupted run could leave the
// file behind.
volatile std::sig_atomic_t armed_folder = AT_FDCWD;
volatile std::sig_atomic_t first_armed = 0;
volatile std::sig_atomic_t armed_count = 0;

// Only async-signal-safe calls: unlinkat, rmdir, signal, raise.
extern "C" void remove_and_end(int signal_number) {
  for (std::sig_atomic_t i = first_armed; i < armed_count; ++i) {
    (void)unlinkat(armed_folder, slots[i].temp, 0);  // nothing can be reported from here
  }
  remove_made_folders_on_signal();  // empty now
  (void)std::signal(signal_number, SIG_DFL);
  // Blocked while this handler runs; delivered, and fatal, when it returns.
  (void)std::raise(signal_number);
}

void arm(std::size_t count) {
  armed_count = static_cast<std::sig_atomic_t>(count);
}

void disarm_before(std::size_t first) {
  first_armed = static_cast<std::sig_atomic_t>(first);
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing taken: no room for more, and no loop for ever
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `value` in decimal at `out`, before `last`; returns the end.
char* write_number(char* out, char* last, long long value) {
  return std::to_chars(out, last, value).ptr;
}

// Names the temporary file of `score` for this process and `attempt`:
// "patch01ALG05.sco.4711.tmp", then "patch01ALG05.sco.4711-1.tmp" and so on.
// Neither a score nor another run's file can have such a name.
void temp_name(char* out, std::string_view score, long long pid, int attempt) {
  std::memcpy(out, score.data(), score.size());  // scores are short: all fits
  char* const last = out + kTempNameSize;
  char* end = out + score.size();
  *end++ = '.';
  end = write_number(end, last, pid);
  if (attempt > 0) {
    *end++ = '-';
    end = write_number(end, last, attempt);
  }
  std::memcpy(end, ".tmp", sizeof ".tmp");
}

// True when `name` in `dir` is a folder, which no rename can replace.
bool is_folder(int dir, const char* name, unsigned char type) {
  if (type == DT_DIR) return true;
  if (type != DT_UNKNOWN) return false;
  struct stat st = {};
  return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void install_signal_handlers() {
  // These calls cannot fail for valid signal numbers.
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = remove_and_end;
  (void)sigemptyset(&action.sa_mask);
  for (const int s : kEndingSignals) (void)sigaddset(&action.sa_mask, s);
  for (const int s : kEndingSignals) (void)sigaction(s, &action, nullptr);
}

Replacement::Replacement(int dir, std::string shown)
    : dir_(dir), shown_(std::move(shown)), pid_(getpid()) {
  armed_count = 0;
  first_armed = 0;
  armed_folder = dir;
}

Replacement::~Replacement() {
  (void)discard();
}

int Replacement::create(const char* score) {
  const std::size_t slot = added_;  // below kMaxVoicesPerFile + 1: see add()
  const std::size_t length = std::strlen(score);
  const bool fits = length < kScoreNameSize;
  if (!fits && !long_name_.empty()) {  // callers write one long name at most
    report_failure("Couldn't open %s%s\n", shown_.c_str(), score);
    return -1;
  }
  const std::string_view stem = fits ? std::string_view(score, length) : kLongNameStandIn;
  char* name = slots[slot].temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    arm(slot);
    temp_name(name, stem, pid_, attempt);
    arm(slot + 1);
    // 0666 less the umask, as for any new file; O_EXCL never opens what is
    // already there, be it a link, a FIFO or another run's file.
    fd = openat(dir_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    arm(slot);
    report_failure("Couldn't open %s%s\n", shown_.c_str(), score);
    report_reason(shown_, score, error);
    return -1;
  }
  if (fits) {
    std::memcpy(slots[slot].final, score, length + 1);
  } else {
    slots[slot].final[0] = '\0';
    long_name_ = score;
  }
  ++added_;
  return fd;
}

bool Replacement::add(const char* score, std::string_view text) {
  const int fd = create(score);
  if (fd < 0) return false;
  const bool written = write_all(fd, text.data(), text.size());
  int error = errno;
  // A failed close may be the first report of a failed write (NFS, quotas).
  const bool closed = close(fd) == 0;
  if (written && closed) return true;
  if (written) error = errno;
  report_failure("Couldn't write %s%s\n", shown_.c_str(), score);
  report_reason(shown_, score, error);
  return false;
}

const char* Replacement::reserve(const char* score) {
  const int fd = create(score);
  if (fd < 0) return nullptr;
  if (close(fd) == 0) return slots[added_ - 1].temp;
  const int error = errno;
  report_failure("Couldn't write %s%s\n", shown_.c_str(), score);
  report_reason(shown_, score, error);
  return nullptr;
}

const char* Replacement::final_name(std::size_t slot) const {
  return slots[slot].final[0] != '\0' ? slots[slot].final : long_name_.c_str();
}

std::size_t Replacement::scan_folder() {
  const std::size_t count = added_;
  leftovers_ = {};
  const int fd = openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;  // cannot be checked: change nothing
  // Every score has the extension of the first: ".sco" or ".csd".
  const char* dot = std::strrchr(final_name(0), '.');
  const std::string_view extension = dot == nullptr ? "" : dot;
  std::size_t found = count;
  std::size_t first_number = 0;  // of leftovers_.first
  alignas(dirent64) char buffer[32768];
  for (ssize_t n; found == count && (n = getdents64(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      found = 0;
      break;
    }
    for (ssize_t at = 0; at < n && found == count;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      // Slot k holds the score of voice k + 1.
      const std::size_t number = score_name_number(entry->d_name, extension, count);
      if (number == 0) continue;
      const bool ours = std::strcmp(final_name(number - 1), entry->d_name) == 0;
      const bool folder = is_folder(fd, entry->d_name, entry->d_type);
      if (ours && folder) found = number - 1;
      if (ours || folder) continue;
      ++leftovers_.count;
      if (first_number == 0 || number < first_number ||
          (number == first_number && leftovers_.first > entry->d_name)) {
        first_number = number;
        leftovers_.first = entry->d_name;
      }
    }
  }
  (void)close(fd);  // read-only: nothing is lost if closing fails
  return found;
}

bool Replacement::commit() {
  if (added_ == 0) return true;
  const std::size_t folder = scan_folder();
  if (folder != added_) {
    report_failure("Couldn't write %s%s\n", shown_.c_str(), final_name(folder));
    report_reason(shown_, final_name(folder), EISDIR);  // what renaming over it would say
    return false;
  }
  for (; renamed_ < added_; ++renamed_) {
    if (renameat(dir_, slots[renamed_].temp, dir_, final_name(renamed_)) != 0) {
      const int error = errno;
      report_failure("Couldn't write %s%s\n", shown_.c_str(), final_name(renamed_));
      report_reason(shown_, final_name(renamed_), error);
      return false;
    }
    disarm_before(renamed_ + 1);
  }
  return true;
}

bool Replacement::discard() {
  bool removed = true;
  for (std::size_t slot = renamed_; slot < added_; ++slot) {
    const char* name = slots[slot].temp;
    if (unlinkat(dir_, name, 0) != 0 && errno != ENOENT) {
      const int error = errno;
      report_failure("Couldn't remove %s%s\n", shown_.c_str(), name);
      report_reason(shown_, name, error);
      removed = false;
    }
  }
  renamed_ = added_;
  disarm_before(renamed_);
  return removed;
}
