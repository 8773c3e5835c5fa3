// The end of each control period of a note as a native opcode of the name
// and types of the orchestra's Dx7NoteEndNative: Dx7NoteEnd's work, given
// the playing state and the controls from a score themselves.
#pragma once

namespace csnd {
class Csound;
}

namespace dx7 {

// Adds the opcode to csound.
void add_note_end(csnd::Csound *csound);

}  // namespace dx7
