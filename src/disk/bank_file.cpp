#include "disk/bank_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "bank/sysex.h"
#include "render/ending_signals.h"

namespace {

// One byte more than a file may hold, to tell a file that is too large.
unsigned char buffer[kMaxFileSize + 1];

// Waits until the pipe `fd` has more to read, or an ending signal comes
// (then `file` is stopped). False when it cannot wait, with errno set.
bool wait_for_bytes(int fd, BankFile& file) {
  pollfd watched[] = {{fd, POLLIN, 0}, {ending_signal_fd(), POLLIN, 0}};
  if (poll(watched, 2, -1) < 0) return false;
  if ((watched[1].revents & POLLIN) == 0 || look_for_ending_signal() == 0) return true;
  file.result = BankRead::kStopped;
  return false;
}

}  // namespace

BankFile read_bank_file(const char* path) {
  BankFile file = {BankRead::kRead, buffer, 0, false, 0};
  // Opened without waiting: opening a FIFO waits for a program to write
  // to it, for ever when none does. A FIFO with no writer reads as empty;
  // a pipe that has one is waited for until it has more to read.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    file.result = BankRead::kCannotOpen;
    file.error = errno;
    return file;
  }
  while (file.size < sizeof buffer) {
    const ssize_t n = read(fd, buffer + file.size, sizeof buffer - file.size);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && wait_for_bytes(fd, file)) continue;
      if (file.result == BankRead::kStopped) break;
      file.result = BankRead::kCannotRead;
      file.error = errno;
      break;
    }
    file.size += static_cast<std::size_t>(n);
  }
  if (file.result == BankRead::kRead && file.size > kMaxFileSize) {
    file.result = BankRead::kTooLarge;
  }
  // The file is only read: a failed close loses nothing, but it is still
  // reported through the exit status.
  file.close_failed = close(fd) != 0;
  return file;
}
