#include "driver/score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {

// Writes all `size` bytes at `data`, resuming after a partial write. False
// on any failure: full disk, file-size limit, I/O error.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ScoreFileResult write_score_file(const char* out, const ScoreStream& fpout) {
  const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ScoreFileResult::kOpenFailed;
  const std::string& text = fpout.str();
  const bool written = !fpout.bad() && write_all(fd, text.data(), text.size());
  // A failed close may be the first report of a failed write (NFS, quotas).
  const bool closed = close(fd) == 0;
  if (written && closed) return ScoreFileResult::kWritten;
  unlink(out);
  return ScoreFileResult::kWriteFailed;
}
