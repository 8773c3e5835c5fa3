// The controls of a note's channel as a native opcode of the name and
// types of the orchestra's Dx7ControlsNative: Dx7Controls's work, given the
// controls from a score and the function settings themselves.
#pragma once

namespace csnd {
class Csound;
}

namespace dx7 {

// Adds the opcode to csound.
void add_controls(csnd::Csound *csound);

}  // namespace dx7
