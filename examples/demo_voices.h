// The demo bank: 32 voices designed for what their names say (pianos,
// bells, mallets, plucked strings, brass, strings, organs, basses, flutes,
// pads and two effects).
#pragma once

#include <vector>

#include "examples/bank_maker.h"

bank_voices demo_voices();
std::vector<unsigned char> demo_bank();  // the 4104-byte dump of demo_voices()
