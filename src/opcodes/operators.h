// Dx7Operators as a native opcode of the pure engine's name and types: a
// note's six operators' setup at init (levels, envelopes, frequencies,
// releases and start phases) and, each step of the controls, their gains
// and frequencies.
#pragma once

namespace csnd {
class Csound;
}

namespace dx7 {

// Adds Dx7Operators to csound.
void add_operators(csnd::Csound *csound);

}  // namespace dx7
