// Converting the voices of one bank file into scores in one folder.
#pragma once

#include <string>

struct Options;
struct PageCollection;

enum class BankStatus {
  kConverted,    // every score is written (or, with --list, printed)
  kFailed,       // the message is printed; no score was changed
  kCloseFailed,  // every score is written, but closing the bank failed
};

// Where the scores of one bank go.
struct Destination {
  std::string folder;     // empty for the current folder
  bool create;            // make the folder and its parents if missing
  std::string orchestra;  // with --orc, the orchestra's file name: "brass.orc"
};

// With --orc, the stem of the instruments in the orchestra `to`: "brass"
// for brass.orc, whose instruments are brass_01 and on.
std::string instruments_of(const Destination& to);

// Reads the bank at `path`, checks all of it, then writes (or lists) one
// score per voice into `to`. Messages go to standard output, warnings about
// the file to standard error. With --html the bank's pages are written,
// and the bank is added to `pages`.
BankStatus convert_bank(const char* path, const Destination& to, const Options& options,
                        PageCollection* pages = nullptr);
