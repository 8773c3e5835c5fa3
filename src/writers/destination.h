// Where the outputs of one bank go.
#pragma once

#include <string>

// Instrument numbers each bank's orchestra has (--orc): the next bank's
// begin this many after the first of the last.
constexpr int kInstrumentsABank = 100;

struct Destination {
  std::string folder;     // empty for the current folder
  bool create;            // make the folder and its parents if missing
  std::string orchestra;  // with --orc, the orchestra's file name: "brass.orc"
  int first_instrument;   // with --orc, the number of its first voice's instrument
};

// How messages name the files in the destination's folder: the folder as
// given and a slash before their names, or nothing for the current folder.
inline std::string shown_prefix(const Destination& to) {
  return to.folder.empty() ? "" : to.folder + "/";
}
