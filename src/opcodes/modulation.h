// The controls' clock, the pitch envelope and the LFO as native opcodes of
// the pure engine's names and types: Dx7Clock, Dx7PitchEnvelope, Dx7Lfo.
#pragma once

namespace csnd {
class Csound;
}

namespace dx7 {

// Adds the three opcodes to csound.
void add_modulation(csnd::Csound *csound);

}  // namespace dx7
