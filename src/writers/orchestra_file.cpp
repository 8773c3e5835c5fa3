/*
 * Builds a bank's whole orchestra as one string, then puts it on disk through a Replacement.
 * Instrument names join a stem taken from the orchestra's file name to the voice's position. The
 * song render calls the same text builder and needs no orchestra file.
 */
#include "writers/orchestra_file.h"

#include <cstdio>
#include <string_view>

#include "disk/replacement.h"
#include "orchestra/bank_orchestra.h"
#include "writers/bank_voices.h"

namespace {

constexpr std::size_t kPrograms = 32;  // MIDI programs 0..31 pick a bank's voices

}  // namespace

std::string instruments_of(const Destination& to) {
  constexpr std::size_t kExtensionSize = 4;  // ".orc"
  // The last four characters go whatever they are, so the name must already carry its extension.
  return instrument_stem(
      std::string_view(to.orchestra).substr(0, to.orchestra.size() - kExtensionSize));
}

std::string instrument_name(const std::string& stem, std::size_t number, const FileScan& scan) {
  // Counts from 1, zero-padded to a width set by the file's voices: voice 4 at width 2 gives
  // "_05".
  char digits[kScoreNameSize];
  (void)std::snprintf(digits, sizeof digits, "_%0*zu", number_width(scan.voices), number + 1);
  return stem + digits;
}

int instrument_number(const Destination& to, std::size_t number) {
  return number < kInstrumentsABank ? to.first_instrument + static_cast<int>(number) : 0;
}

std::string bank_orchestra_text(const FileScan& scan, const Destination& to,
                                std::vector<std::string>& instruments) {
  const std::string stem = instruments_of(to);
  std::string text;
  (void)for_each_voice(scan, [&](std::size_t number, const Voice& voice) {
    const std::string instrument = instrument_name(stem, number, scan);
    // The head takes the first voice's instrument name, so it waits until the loop has made it.
    if (number == 0) write_bank_orchestra_head(text, stem, to.orchestra, instrument);
    // A bank's voices beyond 32 (a file of many dumps) take no program.
    const int program = number < kPrograms ? static_cast<int>(number) + 1 : 0;
    // Voice 31 gets program 32 and voice 32 gets 0, but is still written under its own name.
    write_bank_voice(text, instrument, voice, {program, instrument_number(to, number)});
    instruments.push_back(instrument);
    return true;
  });
  write_bank_orchestra_tail(text, stem);
  return text;
}

bool write_orchestra_file(const FileScan& scan, const Destination& to, int folder) {
  std::vector<std::string> instruments;
  const std::string text = bank_orchestra_text(scan, to, instruments);
  Replacement replacement(folder, shown_prefix(to));
  if (replacement.add(to.orchestra.c_str(), text) && replacement.commit()) return true;
  (void)replacement.discard();  // reports what it cannot remove
  return false;
}
