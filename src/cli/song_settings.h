// What --midi is told besides the song, from the command line: the sample
// rate, the voice of the channels that no program change has reached, and
// the DX7's function settings, named as the reference player names them.
#pragma once

#include "csd/song_document.h"

// --rate HZ: false, with the reason on standard error, unless HZ is one of
// the rates a song renders at.
bool parse_rate(const char* text, SongSettings& settings);
// --voice N: a whole number from 1 to 32.
bool parse_voice(const char* text, SongSettings& settings);
// --set NAME=VALUE, one function setting: bend=0..12 (semitones), step=0..12,
// mono=0/1, porta=0..127, gliss=0/1, and wheel, foot, breath or pressure
// =R,P,A,E (range 0..99; assigned to pitch, amplitude, EG bias: 0/1 each).
bool parse_setting(const char* text, SongSettings& settings);
