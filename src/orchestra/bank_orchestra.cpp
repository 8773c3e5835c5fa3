/*
 * Builds the text of an includable Csound orchestra by appending to one string, so what the calls
 * write lands in the order they are made. The head comes first: it carries the opcodes and defines
 * the bank's number variable, which the program lines of the later voices name. Each voice then
 * adds its tables, its instrument and the statements that register it, and the tail closes the
 * bank. The stem ties these together, so the instrument names given for the voices must be that
 * same stem plus "_NN".
 */
#include "orchestra/bank_orchestra.h"

#include "bank/voice.h"
#include "orchestra/algorithms.h"
#include "orchestra/append.h"
#include "orchestra/udo_text.h"
#include "orchestra/voice_instrument.h"
#include "orchestra/voice_table.h"

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_name_character(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The voice's name as a comment can hold it: unprintable bytes as '?'.
std::string printable(const char* name) {
  std::string text;
  for (const char* c = name; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    // A line break in the name turns into '?' too, which keeps the Csound comment on its one line.
    text += byte >= ' ' && byte < 0x7F ? *c : '?';
  }
  return text;
}

}  // namespace

// Works byte by byte: "my bank-2" gives "my_bank_2" and "80s" gives "b80s", while a UTF-8 letter
// of two bytes gives two underscores.
std::string instrument_stem(std::string_view file_stem) {
  std::string stem;
  for (const char c : file_stem) stem += is_name_character(c) ? c : '_';
  if (stem.empty()) return "bank";
  if (is_digit(stem[0])) stem.insert(0, "b");
  return stem;
}

void write_bank_orchestra_head(std::string& out, const std::string& stem, const std::string& file,
                               const std::string& first) {
  appendf(out,
          "; dx7sco: the DX7 voices of the bank %s, each an instrument of its own,\n"
          "; %s_01, %s_02 and on, for a piece of your own. Include this file in its\n"
          "; <CsInstruments>, after the piece's sr, ksmps, nchnls and 0dbfs:\n",
          stem.c_str(), stem.c_str(), stem.c_str());
  appendf(out, ";   #include \"%s\"\n", file.c_str());
  out += ";\n; Notes from a score: i \"NAME\" start duration pitch velocity\n";
  appendf(out, ";   i \"%s\" 0 2 8.09 100\n", first.c_str());
  out +=
      ";   p4  pitch: below 20 octave.pitch class, 8.00 middle C (MIDI key 60),\n"
      ";       8.095 a quarter tone above A; from 20 on Hz; both follow A4\n"
      ";   p5  velocity, 0..127\n"
      "; The release follows the voice's envelope after the note's duration.\n"
      "; Each instrument has a number too (its instr line), for score ramps,\n"
      "; fractional instruments, negative p1 and turnoff2. A held note (negative\n"
      "; p3) tied to the next of its instrument goes on, envelopes unbroken.\n"
      "; Notes from MIDI, a keyboard (-M) or a file (-F song.mid), with key and\n"
      "; velocity from each note, released by its note-off:\n";
  appendf(out, ";   massign 1, \"%s\"\n", first.c_str());
  out +=
      "; The voices sum into a mix (instrument 30000) that giDx7Level scales, that\n"
      "; is cleared of DC and that a gain limits below giDx7Ceiling of 0dbfs; a lone\n"
      "; operator at full output peaks at 1/8 of 0dbfs. Dx7Control pans an\n"
      "; instrument, sets its volume, sends it to gaDx7SendLeft and gaDx7SendRight,\n"
      "; and sets its controls from a score:\n"
      ";   i \"Dx7Control\" START LENGTH INSTRUMENT \"pan\" FROM [TO]\n\n";
  // Added as it is, not through appendf, so a percent sign in the opcodes is not taken for a
  // format.
  out += kDx7UdoText;
  // The bank takes the count before it is raised, so the next bank included gets a number one
  // higher.
  appendf(out,
          "\ngi%s_bank = giDx7Banks  ; its place among the banks, for bank select\n"
          "giDx7Banks += 1\n\n",
          stem.c_str());
}

namespace {

// The stem of an instrument "STEM_NN".
std::string stem_of(const std::string& instrument) {
  // Cuts at the last underscore because the stem may hold some itself: "my_bank_07" gives
  // "my_bank".
  return instrument.substr(0, instrument.rfind('_'));
}

}  // namespace

void write_bank_orchestra_tail(std::string& out, const std::string& stem) {
  write_slot_states(out, "dx7_" + stem + "_slots");
}

void write_bank_voice(std::string& out, const std::string& instrument, const Voice& voice,
                      InstrumentNumbers numbers) {
  const int number = played_algorithm(voice);
  // Looked up before anything is appended, so when it throws, out is still as the caller left it.
  const Algorithm& a = algorithm(number);
  const std::string operators_table = "gi" + instrument + "_operators";
  const std::string voice_table = "gi" + instrument + "_voice";
  appendf(out, "; %s: \"%s\", algorithm %d\n", instrument.c_str(), printable(voice.name).c_str(),
          number);
  write_operator_values(out, operators_table.c_str(), voice);
  write_voice_table(out, voice_table.c_str(), voice);
  VoiceSource source;
  source.operators = operators_table;
  source.voice_table = voice_table;
  // Gives Csound source text, not a number: the instrument reads the entry when it runs. The four
  // entries from kLfoDelayAt on are the delay, pitch depth, speed and feedback, in that order.
  const auto value = [&](int at) { return operators_table + "[" + std::to_string(at) + "]"; };
  source.lfo_delay = value(kLfoDelayAt);
  source.pitch_depth = value(kLfoDelayAt + 1);
  source.lfo_speed = value(kLfoDelayAt + 2);
  source.feedback = value(kLfoDelayAt + 3);
  source.slot = "gi" + instrument + "_slot";
  write_slot_taken(out, source.slot);
  if (numbers.instrument > 0) {
    appendf(out, "instr %d, %s\n", numbers.instrument, instrument.c_str());
  } else {
    appendf(out, "instr %s\n", instrument.c_str());
  }
  out += "  iksmps Dx7ControlKsmps  ; the same at any ksmps of the piece\n  setksmps iksmps\n";
  // For a note from a score midinoteonpch leaves p4 and p5 alone, so the same body serves both.
  out += "  midinoteonpch p4, p5  ; a note from MIDI: its key and velocity\n";
  // The first text takes the carriers' sum to the mix, choosing the opcode in Csound by
  // giDx7Native. The second is the release expression, where a negative irelease is replaced by
  // giDx7HeldRelease.
  write_voice_body(out, a, source,
                   {"  if giDx7Native == 1 then  ; the native engine's adds to the bus itself\n"
                    "    Dx7ToMixNative acarriers * giDx7Gain, " +
                        source.slot +
                        ", gkDx7ScoreControls, gaDx7Bus\n"
                        "  else\n"
                        "    Dx7ToMix acarriers * giDx7Gain, " +
                        source.slot +
                        "\n"
                        "  endif\n",
                    "(irelease < 0 ? giDx7HeldRelease : irelease)", true});
  out += "endin\n";
  // the name and the number are one instrument to the controls from the score
  write_slot_owner(out, source.slot, "nstrnum(\"" + instrument + "\")");
  if (numbers.instrument > 0)
    write_slot_owner(out, source.slot, std::to_string(numbers.instrument));
  // MIDI program n - 1 of the bank plays voice n.
  if (numbers.program > 0) {
    // The doubled percent signs survive appendf as "%d" for Csound's own sprintf, since the bank's
    // number is known only once the piece is compiled. Program 1 of "brass_01" names its channel
    // from gibrass_bank and 0.
    appendf(out, "chnset nstrnum(\"%s\"), sprintf(\"Dx7Program.%%d.%%d\", gi%s_bank, %d)\n",
            instrument.c_str(), stem_of(instrument).c_str(), numbers.program - 1);
  }
  out += "\n";
}
