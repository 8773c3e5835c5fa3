// What Csound's MIDI opcodes read of a note's channel, as they compute it,
// for the native opcodes that read the same.
#pragma once

#include <csdl.h>

namespace dx7 {

// The MIDI channel of the note an opcode plays in, or null for a note from
// a score (midichn 0).
inline const MCHNBLK *note_channel(CSOUND *csound, OPDS *opcode) {
  return csound->GetMidiChannelNumber(opcode) >= 0 ? opcode->insdshead->m_chnbp : nullptr;
}

// midictrl:k of a channel's controller 0..127, as Csound scales it.
inline double controller(const MCHNBLK &channel, int number) {
  constexpr double kTop = 127;
  return channel.ctl_val[number] * (kTop * (1.0 / kTop));
}

}  // namespace dx7
