// A note's playing each control period as a native opcode of the name and
// types of the orchestra's Dx7PlayingNative: Dx7Playing's work, given the
// arrays of the playing state themselves.
#pragma once

namespace csnd {
class Csound;
}

namespace dx7 {

// Adds the opcode to csound.
void add_playing(csnd::Csound *csound);

}  // namespace dx7
