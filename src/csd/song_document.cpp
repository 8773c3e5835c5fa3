#include "csd/song_document.h"

#include <cstdio>

namespace {

std::string quoted(const std::string& instrument) {
  return "\"" + instrument + "\"";
}

std::string seconds(double s) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.6f", s);
  return text;
}

}  // namespace

void write_song_document(std::string& out, const std::string& orchestra,
                         const std::vector<std::string>& instruments, double end) {
  out +=
      "<CsoundSynthesizer>\n<CsOptions>\n-d -m0\n</CsOptions>\n<CsInstruments>\n"
      "sr = 48000\nksmps = 64\nnchnls = 1\n0dbfs = 1\n\n";
  out += orchestra;
  if (instruments.empty()) return;
  // Every channel plays voice 1; the orchestra's program changes pick others.
  out += "massign 0, " + quoted(instruments[0]) + "\n";
  out +=
      "\n; At the MIDI file's end: releases the notes still held, then ends the\n"
      "; performance once every voice instrument is silent.\n"
      "instr Dx7SongEnd\n";
  for (const std::string& instrument : instruments) {
    out += "  turnoff2 nstrnum(" + quoted(instrument) + "), 0, 1\n";
  }
  out += "  ksounding = 0\n";
  for (const std::string& instrument : instruments) {
    out += "  ksounding += Dx7Sounding(nstrnum(" + quoted(instrument) + "))\n";
  }
  out +=
      "  if ksounding == 0 then\n"
      "    event \"e\", 0, 0\n"
      "  endif\n"
      "endin\n"
      "</CsInstruments>\n<CsScore>\n";
  out += "i \"Dx7SongEnd\" " + seconds(end) + " " + seconds(kSongTail) + "\n";
  out += "e " + seconds(end + kSongTail) + "\n";
  out += "</CsScore>\n</CsoundSynthesizer>\n";
}
