/*
 * Turns the texts given to --rate, --voice and --set into fields of a SongSettings. Each parser
 * checks its whole text before it changes the settings, and on a bad one prints a line to standard
 * error and returns false. Rate and voice replace a number, whereas --set looks its name up in two
 * tables and appends Csound assignments to settings.functions, which write_song_document puts
 * after the orchestra's text.
 */
#include "cli/song_settings.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// A whole number from lo to hi spelled out in `text` alone (digits only).
bool whole_number(std::string_view text, long lo, long hi, long& n) {
  // Nine digits at most keep the sum under 10^9, so it cannot overflow even a 32-bit long. Leading
  // zeros pass: 007 reads as 7.
  if (text.empty() || text.size() > 9) return false;
  n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= lo && n <= hi;
}

// A setting of one number, and the Csound global it sets.
struct NumberSetting {
  const char* name;
  const char* global;
  long lo, hi;
};
constexpr NumberSetting kNumbers[] = {
    {"bend", "giDx7BendRange", 0, 12}, {"step", "giDx7BendStep", 0, 12},
    {"mono", "giDx7Mono", 0, 1},       {"porta", "giDx7PortaTime", 0, 127},
    {"gliss", "giDx7Glissando", 0, 1},
};

// A controller's range and assigns: "giDx7WheelRange" and "giDx7WheelAssign".
struct ControllerSetting {
  const char* name;
  const char* globals;  // the stem of both
};
constexpr ControllerSetting kControllers[] = {
    {"wheel", "giDx7Wheel"},
    {"foot", "giDx7Foot"},
    {"breath", "giDx7Breath"},
    {"pressure", "giDx7Pressure"},
};

bool refuse(const char* text, const char* what) {
  (void)std::fprintf(stderr, "dx7sco: --set %s: %s\n", text, what);
  return false;
}

}  // namespace

bool parse_rate(const char* text, SongSettings& settings) {
  long n = 0;
  if (whole_number(text, 1, 1000000, n) && (n == 44100 || n == 48000 || n == 96000)) {
    settings.rate = static_cast<int>(n);
    return true;
  }
  (void)std::fprintf(stderr, "dx7sco: --rate needs 44100, 48000 or 96000, not '%s'\n", text);
  return false;
}

bool parse_voice(const char* text, SongSettings& settings) {
  long n = 0;
  if (whole_number(text, 1, 32, n)) {
    settings.voice = static_cast<int>(n);
    return true;
  }
  (void)std::fprintf(stderr, "dx7sco: --voice needs a number from 1 to 32, not '%s'\n", text);
  return false;
}

bool parse_setting(const char* text, SongSettings& settings) {
  const char* equals = std::strchr(text, '=');
  if (equals == nullptr) return refuse(text, "needs NAME=VALUE");
  const std::string_view name(text, static_cast<std::size_t>(equals - text));
  const std::string_view value(equals + 1);
  // snprintf cuts what does not fit, so a name added to the tables must leave the longest text,
  // such as both controller lines together, within 95 characters.
  char line[96];
  for (const NumberSetting& s : kNumbers) {
    if (name != s.name) continue;
    long n = 0;
    if (!whole_number(value, s.lo, s.hi, n)) {
      (void)std::snprintf(line, sizeof line, "%s needs a number from %ld to %ld", s.name, s.lo,
                          s.hi);
      return refuse(text, line);
    }
    (void)std::snprintf(line, sizeof line, "%s = %ld\n", s.global, n);
    // A name given twice adds a second line after the first instead of replacing it.
    settings.functions += line;
    return true;
  }
  for (const ControllerSetting& s : kControllers) {
    if (name != s.name) continue;
    // R,P,A,E: the range, then the three assigns as bits 1, 2 and 4.
    long parts[4] = {0, 0, 0, 0};
    std::string_view rest = value;
    bool good = true;
    for (int i = 0; i < 4 && good; ++i) {
      const std::size_t comma = rest.find(',');
      const std::string_view part = rest.substr(0, comma);
      // A comma must follow each of the first three parts and not the fourth, so 50,1,0 fails at
      // its third part and 50,1,0,1,0 at its fourth.
      good = whole_number(part, 0, i == 0 ? 99 : 1, parts[i]) &&
             ((i < 3) == (comma != std::string_view::npos));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (!good) return refuse(text, "needs R,P,A,E: a range 0..99 and three assigns 0 or 1");
    (void)std::snprintf(line, sizeof line, "%sRange = %ld\n%sAssign = %ld\n", s.globals, parts[0],
                        s.globals, parts[1] + 2 * parts[2] + 4 * parts[3]);
    // wheel=50,1,0,1 appends giDx7WheelRange = 50 and giDx7WheelAssign = 5, that is 1 + 2*0 + 4*1.
    settings.functions += line;
    return true;
  }
  return refuse(text,
                "NAME is one of bend, step, mono, porta, gliss, wheel, foot, breath and pressure");
}
