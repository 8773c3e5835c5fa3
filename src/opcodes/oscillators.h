// The operators' oscillators, as native opcodes of the pure engine's names
// and types: Dx7Sine, Dx7Oscillator, Dx7FeedbackOperator and
// Dx7FeedbackLoop. Each gives, sample for sample, what the pure engine's
// opcode of its name gives.
#pragma once

namespace csnd {
class Csound;
}

namespace dx7 {

// Adds the four opcodes to csound.
void add_oscillators(csnd::Csound *csound);

}  // namespace dx7
