/*
 * Fills a bank record from a descriptor, then works out from the byte count alone whether all its
 * voices arrived.
 */
#include "bank/bank.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

long read_bank(int fpin, dx7_bank& bank) {
  auto* bytes = reinterpret_cast<unsigned char*>(&bank);
  std::size_t size = 0;
  while (size < sizeof bank) {
    const ssize_t n = read(fpin, bytes + size, sizeof bank - size);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    size += static_cast<std::size_t>(n);
  }
  return static_cast<long>(size);
}

int complete_bank(dx7_bank& bank, std::size_t size) {
  if (size == kVoiceDataSize && bank.header[0] != kSysexStart) {
    // The two ranges overlap, six bytes apart, so memcpy would not do.
    std::memmove(bank.voices, &bank, kVoiceDataSize);
    std::memset(bank.header, 0, kHeaderSize);
    return 0;
  }
  if (size >= sizeof bank) return 0;
  if (size < kHeaderSize) return 1;
  // With 300 bytes, (300 - 6) / 128 + 1 names voice 3.
  return static_cast<int>((size - kHeaderSize) / kVoiceSize) + 1;
}
