// libdx7opcodes: the DX7 engine of dx7sco's orchestras as native Csound
// opcodes. Each has the name and types of the pure engine's opcode (in
// dx7.udo) that it stands for; Csound finds a loaded library's opcode
// before an orchestra's opcode of the same name and types, so an orchestra
// plays through the library when Csound has loaded it and in pure Csound
// otherwise.
#include <modload.h>
#include <plugin.h>

#include "opcodes/controls.h"
#include "opcodes/mix.h"
#include "opcodes/modulation.h"
#include "opcodes/note_end.h"
#include "opcodes/operators.h"
#include "opcodes/oscillators.h"
#include "opcodes/playing.h"

namespace {

// The channel that tells an orchestra the native engine plays: dx7.udo's
// giDx7Native reads it, 1 here and 0 where nothing set it.
bool announce(csnd::Csound *csound) {
  CSOUND *cs = csound->get_csound();
  MYFLT *value = nullptr;
  if (cs->GetChannelPtr(cs, &value, "Dx7Native", CSOUND_CONTROL_CHANNEL | CSOUND_OUTPUT_CHANNEL) !=
      CSOUND_SUCCESS) {
    return false;
  }
  *value = 1;
  return true;
}

}  // namespace

void csnd::on_load(csnd::Csound *csound) {
  if (!announce(csound)) return;
  dx7::add_oscillators(csound);
  dx7::add_operators(csound);
  dx7::add_modulation(csound);
  dx7::add_mix(csound);
  dx7::add_playing(csound);
  dx7::add_note_end(csound);
  dx7::add_controls(csound);
}
