#include "disk/bank_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "bank/sysex.h"

namespace {

// One byte more than a file may hold, to tell a file that is too large.
unsigned char buffer[kMaxFileSize + 1];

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
      pollfd readable = {fd, POLLIN, 0};
      if (errno == EAGAIN && poll(&readable, 1, -1) >= 0) continue;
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
