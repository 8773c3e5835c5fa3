// The values of a voice that the test scores do not carry, as one Csound
// table (ftgen): each operator's keyboard level scaling, the pitch
// envelope, the LFO's wave, sync, pitch-modulation sensitivity and
// amplitude-modulation depth, oscillator key sync and transpose. The order
// is the one dx7.udo names (giDx7Scaling ... giDx7Transpose).
#pragma once

#include <string>

// Appends "NAME ftgen 0, 0, -44, -2, ..." with the values of the voice
// being converted (`operators` and `global`), as they stand: the opcodes
// keep each to its range.
void write_voice_table(std::string& out, const char* name);

// The same table with the values of the instrument's initial voice: no
// level scaling, a pitch envelope at level 50 throughout, a triangle LFO
// with key sync and pitch-modulation sensitivity 3, no amplitude
// modulation, oscillator key sync on, no transpose.
void write_default_voice_table(std::string& out, const char* name);
