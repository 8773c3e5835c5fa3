#include "html/bank_manifest.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "html/sound_hash.h"

namespace {

// Columns of a voice's line, in order.
constexpr std::string_view kColumns =
    "number\tname\talgorithm\tfeedback\thash\tsamples\tseconds\tscore\tinstrument\t"
    "instrument_number\tsound";
constexpr std::size_t kColumnCount = 11;
constexpr int kHexBase = 16;

// Appends `text` with its tabs and line feeds as '?'.
void append_field(std::string& out, std::string_view text) {
  for (const char c : text) out += c == '\t' || c == '\n' ? '?' : c;
}

void append_hash(std::string& out, std::uint64_t hash) {
  char text[17];
  hash_text(text, hash);
  out += text;
}

// (printf and strtod, which the C library has: the C++ library's
// floating-point to_chars and from_chars would load libm at every start)
void append_seconds(std::string& out, double seconds) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.17g", seconds);  // exact to read back
  if (length > 0 && static_cast<std::size_t>(length) < sizeof text) {
    out.append(text, static_cast<std::size_t>(length));
  }
}

// Takes the text up to `separator` (or the end) off the front of `text`.
std::string_view take(std::string_view& text, char separator) {
  const std::size_t end = text.find(separator);
  const std::string_view field = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return field;
}

// The whole of `text` as a number of type T in `base`.
template <typename T>
bool number(std::string_view text, T& value, int base = 10) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool seconds_of(std::string_view text, double& value) {
  constexpr std::size_t kLongest = 31;  // characters append_seconds writes at most
  if (text.empty() || text.size() > kLongest ||
      text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return false;
  }
  const std::string whole(text);  // strtod reads up to a terminating zero
  char* end = nullptr;
  errno = 0;
  value = std::strtod(whole.c_str(), &end);
  return errno == 0 && end == whole.c_str() + whole.size();
}

// The value of the line "KEY\tVALUE" at the front of `text`, taken off.
bool keyed(std::string_view& text, std::string_view key, std::string_view& value) {
  std::string_view line = take(text, '\n');
  if (take(line, '\t') != key) return false;
  value = line;
  return true;
}

// A voice's line: exactly a field a column.
bool read_voice(std::string_view line, VoiceEntry& voice) {
  std::string_view fields[kColumnCount];
  std::size_t count = 0;
  for (std::size_t tab = 0; tab != std::string_view::npos && count <= kColumnCount; ++count) {
    tab = line.find('\t');
    if (count < kColumnCount) fields[count] = line.substr(0, tab);
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
  unsigned algorithm = 0;
  const bool read =
      count == kColumnCount && number(fields[0], voice.number) && number(fields[2], algorithm) &&
      number(fields[3], voice.feedback) && number(fields[4], voice.hash, kHexBase) &&
      number(fields[5], voice.samples_hash, kHexBase) && seconds_of(fields[6], voice.seconds) &&
      number(fields[9], voice.instrument_number);
  voice.algorithm = static_cast<int>(algorithm);
  voice.name = fields[1];
  voice.score_file = fields[7];
  voice.instrument = fields[8];
  voice.sound_file = fields[10];
  return read;
}

}  // namespace

void write_bank_manifest(std::string& out, const BankEntry& bank, const VoiceEntry* voices,
                         std::size_t count) {
  out += kManifestMark;
  out += "\nprogram\t";
  append_field(out, bank.program);
  out += "\npath\t";
  append_field(out, bank.path);
  out += "\norchestra\t";
  append_field(out, bank.orchestra);
  out += "\nbytes\t";
  append_hash(out, bank.bytes_hash);
  out += "\nadded\t" + std::to_string(bank.added) + "\n";
  out += kColumns;
  out += '\n';
  for (std::size_t i = 0; i < count; ++i) {
    const VoiceEntry& voice = voices[i];
    out += std::to_string(voice.number) + '\t';
    append_field(out, voice.name);
    out += '\t' + std::to_string(voice.algorithm) + '\t' + std::to_string(voice.feedback) + '\t';
    append_hash(out, voice.hash);
    out += '\t';
    append_hash(out, voice.samples_hash);
    out += '\t';
    append_seconds(out, voice.seconds);
    out += '\t';
    append_field(out, voice.score_file);
    out += '\t';
    append_field(out, voice.instrument);
    out += '\t' + std::to_string(voice.instrument_number) + '\t';
    append_field(out, voice.sound_file);
    out += '\n';
  }
}

bool read_bank_manifest(std::string_view text, std::size_t place, BankEntry& bank,
                        std::vector<VoiceEntry>& voices) {
  if (take(text, '\n') != kManifestMark) return false;
  std::string_view program;
  std::string_view path;
  std::string_view orchestra;
  std::string_view bytes;
  std::string_view added;
  if (!keyed(text, "program", program) || !keyed(text, "path", path) ||
      !keyed(text, "orchestra", orchestra) || !keyed(text, "bytes", bytes) ||
      !keyed(text, "added", added) || !number(bytes, bank.bytes_hash, kHexBase) ||
      !number(added, bank.added) || take(text, '\n') != kColumns) {
    return false;
  }
  bank.program = program;
  bank.path = path;
  bank.orchestra = orchestra;
  const std::size_t first = voices.size();
  // Every line ends in a line feed: a manifest cut short lacks its last.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    VoiceEntry voice{};
    voice.bank = place;
    voice.same_as = VoiceEntry::kUnique;
    voice.sounds_as = VoiceEntry::kUnique;
    if (end == std::string_view::npos || !read_voice(text.substr(0, end), voice)) {
      voices.resize(first);
      return false;
    }
    voices.push_back(std::move(voice));
    text.remove_prefix(end + 1);
  }
  return true;
}
