// A complete Csound document (.csd): the orchestra of a voice's algorithm
// and the voice's score, rendering to a WAV file.
#pragma once

#include <string>
#include <string_view>

#include "bank/voice.h"

// Appends to `out` the document that renders `score`, the text of a score
// file copied byte for byte, through the orchestra of the algorithm of
// `voice` (1..32; std::out_of_range for any other) with its voice table,
// into the file `wav` in the current folder. Its own lines end with CR LF,
// as the score's do. No voice name can end a section: a section ends only
// at a tag that opens a line, and every line of a score that holds a name
// opens with ";".
void write_csd(std::string& out, std::string_view wav, const Voice& voice, std::string_view score);
