// Converting one bank file: reading it, refusing it or warning of it,
// listing its voices, and handing it to the module of the output asked for
// (score_files.h, document_files.h, wav_files.h, orchestra_file.h, song.h,
// html_pages.h).
#pragma once

#include "writers/destination.h"

struct Options;
struct PageCollection;

enum class BankStatus {
  kConverted,    // every score is written (or, with --list, printed)
  kFailed,       // the message is printed; no score was changed
  kCloseFailed,  // every score is written, but closing the bank failed
};

// Reads the bank at `path`, checks all of it, then writes (or lists) its
// output into `to`: one score per voice unless options.output says otherwise. Messages go to
// standard output, warnings about the file to standard error. With --html the bank's pages are
// written, and the bank is added to `pages`.
BankStatus convert_bank(const char* path, const Destination& to, const Options& options,
                        PageCollection* pages = nullptr);
