// The names of a voice's files, built and read here alone: its score
// patch01ALG05.sco, and its document, WAV file and Ogg Vorbis file, named alike
// with their own extensions.
#pragma once

#include <cstddef>
#include <string_view>

// Every such name opens with this.
constexpr std::string_view kScoreNamePrefix = "patch";

// Room for the longest name, "patch-2147483647ALG4294967296.wav", and its
// terminator, with a byte to spare.
constexpr std::size_t kScoreNameSize = 35;

// The digits the voice numbers of a file of `voices` voices take in the
// names of its scores: two up to 99 voices, and past that as many as the
// largest number has, so that the names of one file sort in voice order.
int number_width(std::size_t voices);

// A voice's place in its file: its index there (0 and up) and the digits
// its number takes (1..10, see number_width).
struct VoiceNumber {
  int count;
  int width;
};

// Which of the voice's files a name is for.
enum class FileKind {
  kScore,     // .sco
  kDocument,  // .csd
  kWav,       // .wav
  kOgg,       // .ogg: a page's Ogg Vorbis sound
};

// ".sco", ".csd", ".wav" or ".ogg".
std::string_view extension_of(FileKind kind);

// The file name of the voice at `voice` on `algorithm` (the ALGORITHM
// byte): patch01ALG05.sco for voice 0 on algorithm byte 4 with width 2,
// patch100ALG05.sco for voice 99, and patch001ALG05.sco for voice 0 with
// width 3; patch01ALG05.csd for its document. The algorithm takes at least
// two digits. Neither number is ever cut.
void score_name(char (&out)[kScoreNameSize], VoiceNumber voice, unsigned algorithm,
                FileKind kind = FileKind::kScore);

// The voice number (1..) in `name` when it has the form of such a name
// with the extension `extension` ("patch12ALG05.sco" and ".sco" give 12);
// 0 when it has not, or the number is past `most`.
std::size_t score_name_number(std::string_view name, std::string_view extension, std::size_t most);
