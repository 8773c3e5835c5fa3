// A note's way into the mix of a bank's orchestra as a native opcode of
// the name and types of the orchestra's Dx7ToMixNative.
#pragma once

namespace csnd {
class Csound;
}

namespace dx7 {

// Adds the opcode to csound.
void add_mix(csnd::Csound *csound);

}  // namespace dx7
