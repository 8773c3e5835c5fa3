// The Csound orchestra of one DX7 algorithm: the header, the operator,
// envelope and LFO opcodes, and an instr 1 that wires six operators the way
// the algorithm does. It plays the scores the converter writes.
#pragma once

#include <string>

#include "orchestra/udo_constants.h"

// The audio settings every orchestra opens with: the engine's own.
constexpr int kOrchestraSampleRate = kEngineRate;  // Hz
constexpr int kOrchestraBlockSize = kEngineBlock;  // samples per control period (ksmps): 750 Hz

// Appends the complete orchestra of algorithm `number` (1..32) to `out`,
// with LF line ends, its voice table holding the instrument's initial
// values, for the test scores. Throws std::out_of_range for any other
// number.
void write_orchestra(std::string& out, int number);

// The orchestra in three parts: the head, up to the voice table; the voice
// table, a line "giDx7Voice ftgen ..." (orchestra/voice_table.h, named
// kVoiceTableName); and the tail, after it. Only the table differs between
// the voices of one algorithm, so writers of many orchestras can make the
// head and tail once. Both throw std::out_of_range as write_orchestra does.
constexpr const char* kVoiceTableName = "giDx7Voice";
void write_orchestra_head(std::string& out, int number);
void write_orchestra_tail(std::string& out, int number);
