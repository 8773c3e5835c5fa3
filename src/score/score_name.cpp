#include "score/score_name.h"

#include <algorithm>
#include <cstring>

#include "score/number_text.h"

namespace {

constexpr std::string_view kAlgorithmMark = "ALG";  // between the two numbers

// Copies `text` to `out` and returns its end.
char* copy_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes the number that follows `index` (0 gives 01), zero-padded to
// `width` digits, and returns its end.
char* write_ordinal(char* out, long long index, int width) {
  return write_decimal(out, ZeroPadded{index + 1, width});
}

constexpr std::size_t kMostNarrowVoices = 99;  // files of up to 99 voices: 01 to 99
constexpr int kNarrowWidth = 2;
constexpr int kMostWidth = 10;  // the digits of the largest int: the name still fits

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int number_width(std::size_t voices) {
  if (voices <= kMostNarrowVoices) return kNarrowWidth;
  int digits = 1;
  for (; voices >= 10; voices /= 10) ++digits;
  return digits;
}

std::string_view extension_of(FileKind kind) {
  switch (kind) {
    case FileKind::kScore:
      return ".sco";
    case FileKind::kDocument:
      return ".csd";
    case FileKind::kWav:
      return ".wav";
    case FileKind::kOgg:
      return ".ogg";
  }
  return ".sco";
}

void score_name(char (&out)[kScoreNameSize], VoiceNumber voice, unsigned algorithm, FileKind kind) {
  // "patch%0*dALG%02u.sco" with the width, count + 1 and algorithm + 1, both in full.
  char* end = copy_text(out, kScoreNamePrefix);
  end = write_ordinal(end, voice.count, std::clamp(voice.width, 1, kMostWidth));
  end = copy_text(end, kAlgorithmMark);
  end = write_ordinal(end, algorithm, kNarrowWidth);
  end = copy_text(end, extension_of(kind));
  *end = '\0';
}

std::size_t score_name_number(std::string_view name, std::string_view extension, std::size_t most) {
  constexpr std::size_t kDecimal = 10;
  if (name.compare(0, kScoreNamePrefix.size(), kScoreNamePrefix) != 0) return 0;
  std::size_t at = kScoreNamePrefix.size();
  std::size_t number = 0;
  const std::size_t digits = at;
  for (; at < name.size() && is_digit(name[at]); ++at) {
    number = number * kDecimal + static_cast<std::size_t>(name[at] - '0');
    if (number > most) return 0;
  }
  if (at == digits || name.compare(at, kAlgorithmMark.size(), kAlgorithmMark) != 0) return 0;
  at += kAlgorithmMark.size();
  const std::size_t algorithm = at;
  while (at < name.size() && is_digit(name[at])) ++at;
  if (at == algorithm || name.substr(at) != extension) return 0;
  return number;
}
