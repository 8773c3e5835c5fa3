// The playing state of an instrument's notes as notes.udo lays it out in
// gkDx7Playing, for the native opcodes that read and write it: the
// instrument in slot s has giDx7StateSize values from s times that.
#pragma once

namespace dx7 {

constexpr int kNotes = 16;  // notes an instrument sounds at once
// An instrument's state: the note sounding in mono mode (its place plus
// 1; 0 none), then kNotes notes of kNoteSize values from kNotesAt.
constexpr int kSoundingAt = 3;
constexpr int kNotesAt = 5;
// A note's: which note it is (1, 2, ...; 0 none), its key (MIDI), 1 once
// Csound released it, the control period it last sounded in, its
// channel's key as played (channel times 128 plus the key) and which of
// that key's notes it is.
constexpr int kIdAt = 0;
constexpr int kKeyAt = 1;
constexpr int kUpAt = 2;
constexpr int kRanAt = 3;
constexpr int kPlayedAt = 10;
constexpr int kOrdinalAt = 11;
constexpr int kNoteSize = 12;
constexpr int kStateSize = kNotesAt + kNotes * kNoteSize;

// What a note does (Dx7Claim's roles).
enum class Role { kHolds = 0, kPoly = 1, kScore = 2, kMonoSounding = 3 };

// The controls from a score in gkDx7ScoreControls, as controls.udo lays
// them out: an instrument's kControlsEach values after another's.
constexpr int kControlsEach = 9;
constexpr int kBendAt = 0;   // -1..1
constexpr int kWheelAt = 1;  // 0..127, as the four after it
constexpr int kBreathAt = 2;
constexpr int kFootAt = 3;
constexpr int kPressureAt = 4;  // aftertouch
constexpr int kSustainAt = 5;
constexpr int kPanAt = 6;     // 0..1
constexpr int kSendAt = 7;    // 0..1
constexpr int kVolumeAt = 8;  // a gain

constexpr double kSwitchOn = 64;  // a pedal or switch 0..127 is down from this on

}  // namespace dx7
