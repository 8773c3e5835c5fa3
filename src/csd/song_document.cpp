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

void write_song_document(std::string& out, const std::string& orchestra,
                         const SongSettings& settings, double end) {
  // Left and right, each MIDI channel panned by its CC 10.
  out +=
      "<CsoundSynthesizer>\n<CsOptions>\n-d -m0\n</CsOptions>\n<CsInstruments>\n"
      "sr = " +
      std::to_string(settings.rate) + "\nksmps = " + std::to_string(kOrchestraBlockSize) +
      "\nnchnls = 2\n0dbfs = 1\n\n";
  out += orchestra;
  // Every channel plays the voice asked for until the song's program changes
  // pick others: the orchestra routes the channels that the piece does not.
  out += "giDx7StartProgram = " + std::to_string(settings.voice - 1) + "\n";
  out += settings.functions;
  out += "</CsInstruments>\n<CsScore>\n";
  out += "i \"Dx7EndOfSong\" " + seconds(end) + " " + seconds(kSongTail) + "\n";
  out += "e " + seconds(end + kSongTail) + "\n";
  out += "</CsScore>\n</CsoundSynthesizer>\n";
}
