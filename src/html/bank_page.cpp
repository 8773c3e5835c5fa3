/*
 * Builds a bank's page as one string, each helper appending its piece of HTML in the order the
 * page shows it. The page's entry function writes the head and title, then a section for each
 * voice in its range, then the page end. A section draws on the whole run's voices and banks, not
 * just this bank's, because a duplicate is stored as an index into those vectors.
 */
#include "html/bank_page.h"

#include "html/algorithm_svg.h"
#include "html/page_style.h"
#include "html/page_text.h"
#include "html/spectrogram_svg.h"

namespace {

// The voice's instrument in the bank's orchestra, its score, and the two
// lines of a piece that play it, ready to copy.
void write_way_into_a_piece(std::string& out, const VoiceEntry& voice, const BankEntry& bank) {
  out += "<p class='piece'>Instrument <code class='instrument'>";
  append_html(out, voice.instrument);
  out += "</code>";
  // A number of 0 leaves the parenthesis out, so the instrument is then given by name alone.
  if (voice.instrument_number != 0) {
    out += " (<code class='number'>instr " + std::to_string(voice.instrument_number) + "</code>)";
  }
  out += " of <code class='orchestra'>";
  append_html(out, bank.orchestra);
  out += "</code>, as <code>dx7sco --orc</code> writes it; score <code class='score'>";
  append_html(out, voice.score_file);
  out += "</code></p>\n<pre class='play'>#include &quot;";
  append_html(out, bank.orchestra);
  out += "&quot;\ni &quot;";
  append_html(out, voice.instrument);
  out += "&quot; 0 2 8.00 100</pre>\n";
}

// The plot of operator `op`'s envelope (1..6), or with 0 of the pitch
// envelope, titled with its numbers, and its rates and levels beneath it.
void write_envelope_figure(std::string& out, const EnvelopeSteps& steps, int op) {
  const EnvelopeNumbers numbers = envelope_numbers(steps);
  const std::string title =
      op == 0 ? "Pitch envelope" : "Operator " + std::to_string(op) + " envelope";
  out += "<figure>";
  // The title goes in as plain text, such as "Pitch envelope: R 99 85 60 70, L 99 90 80 0", since
  // write_envelope_svg escapes it.
  write_envelope_svg(out, steps, op == 0 ? EnvelopeKind::kPitch : EnvelopeKind::kOperator,
                     (title + ": " + numbers.rates + ", " + numbers.levels).c_str());
  out += "<figcaption>" + (op == 0 ? std::string("Pitch") : "Op " + std::to_string(op)) +
         "<br><span class='rates'>" + numbers.rates + "</span><br><span class='levels'>" +
         numbers.levels + "</span></figcaption></figure>\n";
}

void write_voice(std::string& out, const VoiceEntry& voice, const std::vector<BankEntry>& banks,
                 const std::vector<VoiceEntry>& voices) {
  const std::string number = std::to_string(voice.number);
  // The index page links to this id as "#v7" for voice 7, so the two must change together.
  out += "<section class='voice' id='v" + number + "'>\n<h2>" + number + " ";
  append_html(out, voice.name);
  out += "</h2>\n";
  // Identical bytes take precedence over identical samples, so at most one of the two notes
  // appears. kUnique is no index and has to be ruled out before the lookup.
  if (voice.same_as != VoiceEntry::kUnique) {
    const VoiceEntry& first = voices[voice.same_as];
    out += "<p class='same'>Same sound as voice " + std::to_string(first.number) + " of ";
    // The earlier voice may sit in another bank, so the path comes from its own bank index.
    append_html(out, banks[first.bank].path);
    out += "</p>\n";
  } else if (voice.sounds_as != VoiceEntry::kUnique) {
    const VoiceEntry& first = voices[voice.sounds_as];
    out += "<p class='heard'>Other bytes, but its phrase renders the same samples as voice " +
           std::to_string(first.number) + " of ";
    append_html(out, banks[first.bank].path);
    out += "</p>\n";
  }
  // With preload off, the browser is told not to fetch any sound until it is played.
  out += "<p><audio controls preload='none' src='";
  append_url_path(out, voice.sound_file);
  out += "'></audio></p>\n";
  write_way_into_a_piece(out, voice, banks[voice.bank]);
  out += "<div class='figures'>\n<figure>";
  write_algorithm_svg(out, voice.algorithm, voice.feedback);
  out += "<figcaption>Algorithm " + std::to_string(voice.algorithm) + ", feedback " +
         std::to_string(voice.feedback) + "</figcaption></figure>\n";
  // Operators count from 1 but the array from 0; 0 is left to mean the pitch envelope in the call
  // below.
  for (int op = 1; op <= 6; ++op) write_envelope_figure(out, voice.envelopes[op - 1], op);
  write_envelope_figure(out, voice.pitch_envelope, 0);
  out += "<figure>";
  write_spectrogram_figure(out, voice.spectrogram_png, voice.seconds, voice.name);
  out += "</figure>\n</div>\n</section>\n";
}

}  // namespace

void write_bank_page(std::string& out, const BankEntry& bank, const std::vector<BankEntry>& banks,
                     const std::vector<VoiceEntry>& voices, std::size_t first, std::size_t count,
                     const std::string& to_index) {
  write_page_start(out, bank.path);
  out += "<p><a href='" + to_index + "'>All voices</a></p>\n<h1>";
  append_html(out, bank.path);
  out += "</h1>\n";
  // The bank's voices must be contiguous: first 32 and count 32 write entries 32 to 63. A count of
  // 0 leaves only the heading.
  for (std::size_t i = first; i < first + count; ++i) write_voice(out, voices[i], banks, voices);
  write_page_end(out);
}
