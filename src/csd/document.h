// A complete Csound document (.csd): the orchestra of a voice's algorithm
// and the voice's score, rendering to a WAV file.
#pragma once

#include <string>
#include <string_view>

// Appends to `out` the document that renders `score`, the text of a score
// file copied byte for byte, through the orchestra of `algorithm` (1..32)
// into the file `wav` in the current folder. Its own lines end with CR LF,
// as the score's do. No voice name can end a section: a section ends only
// at a tag that opens a line, and every line of a score that holds a name
// opens with ";".
void write_csd(std::string& out, std::string_view wav, int algorithm, std::string_view score);
