#include "csd/song_document.h"

#include <cstdio>
#include <string>

#include "orchestra/orchestra.h"

namespace {

std::string seconds(double s) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.6f", s);
  return text;
}

}  // namespace

void write_song_document(std::string& out, const std::string& orchestra, double end) {
  out +=
      "<CsoundSynthesizer>\n<CsOptions>\n-d -m0\n</CsOptions>\n<CsInstruments>\n"
      "sr = " +
      std::to_string(kOrchestraSampleRate) + "\nksmps = " + std::to_string(kOrchestraBlockSize) +
      "\nnchnls = 1\n0dbfs = 1\n\n";
  out += orchestra;
  // Every channel plays voice 1 until the song's program changes pick others:
  // the orchestra routes the channels that the piece does not.
  out += "</CsInstruments>\n<CsScore>\n";
  out += "i \"Dx7EndOfSong\" " + seconds(end) + " " + seconds(kSongTail) + "\n";
  out += "e " + seconds(end + kSongTail) + "\n";
  out += "</CsScore>\n</CsoundSynthesizer>\n";
}
