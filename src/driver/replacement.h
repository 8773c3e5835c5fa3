// Replaces a set of score files so that a run either changes all of them or
// none: each score is written in full to a temporary file next to it, and
// only when every one is written are they renamed over the scores.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One replacement at a time: the names live in storage of the module's own,
// so that a run allocates nothing per score.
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

  // Writes `text` to a new temporary file for the score `score`, one of at
  // most kMaxVoicesPerFile. On failure prints "Couldn't open" or "Couldn't
  // write" with the score's name and returns false.
  bool add(const char* score, std::string_view text);

  // Creates an empty temporary file for the score `score`, for another
  // writer to fill, and returns its name inside the folder. On failure
  // prints "Couldn't open" or "Couldn't write" with the score's name and
  // returns nullptr.
  const char* reserve(const char* score);

  // Renames every temporary file over its score, after checking that no
  // score's name is taken by a folder. On failure prints "Couldn't write"
  // with the score's name and returns false.
  bool commit();

  // Removes the temporary files not yet renamed. Prints "Couldn't remove"
  // with the name of each that stays and returns false if any does.
  bool discard();

 private:
  // Creates the temporary file of `score` in the next slot and returns its
  // descriptor; on failure prints "Couldn't open" and returns -1.
  int create(const char* score);

  // The first slot whose score's name is taken by a folder, or added_ when
  // none is. Lists the folder once rather than looking up every name.
  [[nodiscard]] std::size_t folder_in_the_way() const;

  int dir_;
  std::string shown_;
  long long pid_;            // names this run's temporary files
  std::size_t added_ = 0;    // slots [0, added_) hold a temporary file each
  std::size_t renamed_ = 0;  // slots [0, renamed_) are scores now
};
