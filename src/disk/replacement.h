// Replaces a set of score files so that a run either changes all of them or
// none: each score is written in full to a temporary file next to it, and
// only when every one is written are they renamed over the scores. The
// replacement owns both names of every file, and removes the temporary
// files when it is not committed: on a failure, and when an ending signal
// (render/ending_signals.h) has come by the time it would commit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Replacement {
 public:
  // Scores go into `dir`: AT_FDCWD or an open folder, which must stay open
  // until the replacement ends. Messages name files with `shown` before
  // their names: the folder as the user gave it, or nothing.
  Replacement(int dir, std::string shown);
  // Removes the temporary files of a replacement that was not committed.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Writes `text` to a new temporary file for the score `score`. Scores
  // are added first, in the order of their voices' numbers, from 1, and named as
  // score_name names them; one file of a longer name (an orchestra named after its bank) may
  // stand alone instead. On failure prints "Couldn't open"
  // or "Couldn't write" with the score's name and returns false.
  bool add(const char* score, std::string_view text);

  // Creates an empty temporary file for the score `score`, for another
  // writer to fill, and returns its name inside the folder, valid until the
  // next add or reserve. On failure prints "Couldn't open" or "Couldn't
  // write" with the score's name and returns nullptr.
  const char* reserve(const char* score);

  // Renames every temporary file over its score, after checking that no
  // score's name is taken by a folder. On failure prints "Couldn't write"
  // with the score's name and returns false. Renames nothing and returns
  // false, quietly, once an ending signal has come (look_for_ending_signal):
  // the run then ends by it.
  bool commit();

  // Files that commit() found in the folder and leaves there, named for the
  // number of a score it writes but not that score's name (another
  // algorithm, or another width of number): the scores of another
  // conversion, which now mix with these.
  struct Leftovers {
    std::size_t count = 0;
    std::string first;  // the one of the lowest number, when there are any
  };
  [[nodiscard]] const Leftovers& leftovers() const { return leftovers_; }

  // Removes the temporary files not yet renamed. Prints "Couldn't remove"
  // with the name of each that stays and returns false if any does.
  bool discard();

 private:
  // Lists the folder once, rather than looking up every name: returns the
  // first slot whose score's name is taken by a folder, or added_ when none
  // is, and fills leftovers_.
  std::size_t scan_folder();

  // Creates the temporary file of `score` in the next slot and returns its
  // descriptor; on failure prints "Couldn't open" and returns -1.
  int create(const char* score);

  // The name slot `slot` renames its file to.
  [[nodiscard]] const char* final_name(std::size_t slot) const;

  struct Slot;

  int dir_;
  std::string shown_;
  std::vector<Slot> slots_;  // [0, added_) hold a temporary file each
  std::string long_name_;    // see add()
  long long pid_;            // names this run's temporary files
  std::size_t added_ = 0;
  std::size_t renamed_ = 0;  // slots [0, renamed_) are scores now
  Leftovers leftovers_;
};
