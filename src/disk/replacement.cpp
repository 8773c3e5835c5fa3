#include "disk/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "bank/sysex.h"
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
//
// The run holds the ending signals back (render/ending_signals.h): one that
// comes while the files are written waits until commit, which then renames
// nothing, and the temporary files are removed as on any failure; one that
// comes during the renames waits until they are all done.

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

// A score's name too long for its slot (an orchestra named after its bank)
// leaves the slot's `final` empty and lives in the replacement's
// long_name_; its temporary file is named after this instead.
constexpr std::string_view kLongNameStandIn = "dx7sco-output";

}  // namespace

// The names of slot k, the k-th file added: the temporary file and the
// score it becomes.
struct Replacement::Slot {
  char temp[kTempNameSize];
  char final[kScoreNameSize];
};

namespace {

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

Replacement::Replacement(int dir, std::string shown)
    : dir_(dir), shown_(std::move(shown)), pid_(getpid()) {
  // Room for a bank's files at once: two a voice (its sound and its
  // spectrogram, with --html) and two more (the page and its manifest).
  slots_.reserve(2 * kVoiceCount + 2);
}

Replacement::~Replacement() {
  (void)discard();
}

int Replacement::create(const char* score) {
  const std::size_t length = std::strlen(score);
  const bool fits = length < kScoreNameSize;
  if (!fits && !long_name_.empty()) {  // callers write one long name at most
    report_failure("Couldn't open %s%s\n", shown_.c_str(), score);
    return -1;
  }
  const std::string_view stem = fits ? std::string_view(score, length) : kLongNameStandIn;
  if (slots_.size() == added_) slots_.emplace_back();
  Slot& slot = slots_[added_];
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temp_name(slot.temp, stem, pid_, attempt);
    // 0666 less the umask, as for any new file; O_EXCL never opens what is
    // already there, be it a link, a FIFO or another run's file.
    fd = openat(dir_, slot.temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    report_failure("Couldn't open %s%s\n", shown_.c_str(), score);
    report_reason(shown_, score, error);
    return -1;
  }
  if (fits) {
    std::memcpy(slot.final, score, length + 1);
  } else {
    slot.final[0] = '\0';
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
  if (close(fd) == 0) return slots_[added_ - 1].temp;
  const int error = errno;
  report_failure("Couldn't write %s%s\n", shown_.c_str(), score);
  report_reason(shown_, score, error);
  return nullptr;
}

const char* Replacement::final_name(std::size_t slot) const {
  return slots_[slot].final[0] != '\0' ? slots_[slot].final : long_name_.c_str();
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
  if (look_for_ending_signal() != 0) return false;  // the run ends: the caller discards
  const std::size_t folder = scan_folder();
  if (folder != added_) {
    report_failure("Couldn't write %s%s\n", shown_.c_str(), final_name(folder));
    report_reason(shown_, final_name(folder), EISDIR);  // what renaming over it would say
    return false;
  }
  for (; renamed_ < added_; ++renamed_) {
    if (renameat(dir_, slots_[renamed_].temp, dir_, final_name(renamed_)) != 0) {
      const int error = errno;
      report_failure("Couldn't write %s%s\n", shown_.c_str(), final_name(renamed_));
      report_reason(shown_, final_name(renamed_), error);
      return false;
    }
  }
  return true;
}

bool Replacement::discard() {
  bool removed = true;
  for (std::size_t slot = renamed_; slot < added_; ++slot) {
    const char* name = slots_[slot].temp;
    if (unlinkat(dir_, name, 0) != 0 && errno != ENOENT) {
      const int error = errno;
      report_failure("Couldn't remove %s%s\n", shown_.c_str(), name);
      report_reason(shown_, name, error);
      removed = false;
    }
  }
  renamed_ = added_;
  return removed;
}
