// Reading a whole bank file, up to the size the converter accepts.
#pragma once

#include <cstddef>

enum class BankRead {
  kRead,        // the whole file is in memory
  kCannotOpen,  // it does not exist or may not be read
  kCannotRead,  // it opened, but reading failed (a folder, an I/O error)
  kTooLarge,    // it holds more than kMaxFileSize bytes
  kStopped,     // an ending signal came while it waited for a pipe: the run ends by it
};

struct BankFile {
  BankRead result;
  const unsigned char* bytes;  // valid until the next read_bank_file
  std::size_t size;
  bool close_failed;  // closing the file failed after it was read
  int error;          // with kCannotOpen and kCannotRead, the errno value of the failure
};

// Reads the file at `path` to its end into a buffer of the module's own.
BankFile read_bank_file(const char* path);
