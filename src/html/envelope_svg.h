// An envelope of a voice plotted as a line: its four levels reached at its
// four rates, from the key's press through the held key to its release.
#pragma once

#include <cstdint>
#include <string>

struct EnvelopeSteps {
  std::uint8_t rates[4];   // 0..99, faster when higher
  std::uint8_t levels[4];  // 0..99
};

enum class EnvelopeKind {
  kOperator,  // starts at 0 at the key's press; level 99 is the loudest
  kPitch,     // starts at level 4; 50 is the note's own pitch
};

// Appends an inline <svg> element plotting `steps` to `out`, titled
// `title` (plain text, escaped here). Each segment's width grows with the
// time its rate takes over its distance (on a logarithmic scale, since the
// times run from milliseconds to a minute); the held key takes a fixed
// width before the release segment.
void write_envelope_svg(std::string& out, const EnvelopeSteps& steps, EnvelopeKind kind,
                        const char* title);

// The numbers of an envelope as the pages print them beside its plot.
struct EnvelopeNumbers {
  std::string rates;   // "R 99 85 60 70"
  std::string levels;  // "L 99 90 80 0"
};
EnvelopeNumbers envelope_numbers(const EnvelopeSteps& steps);
