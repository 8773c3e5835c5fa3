// A voice's algorithm drawn as the instrument's chart draws it: the six
// operators as numbered boxes, each modulator above the operators it
// modulates, lines for the links, the carriers joined to the output bar at
// the bottom, and the feedback loop with its level.
#pragma once

#include <string>

// Appends an inline <svg> element of algorithm `number` (1..32) with
// feedback level `feedback` (0..7; a loop at 0 is drawn dashed) to `out`.
void write_algorithm_svg(std::string& out, int number, unsigned feedback);
