#include "csd/document.h"

#include "orchestra/orchestra.h"

namespace {

// Appends `text`, its LF line ends turned into CR LF.
void append_crlf(std::string& out, std::string_view text) {
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    out.append(text.substr(0, end)).append("\r\n");
    text.remove_prefix(end + 1);
  }
  out.append(text);
}

}  // namespace

void write_csd(std::string& out, std::string_view wav, int algorithm, std::string_view score) {
  std::string orchestra;
  write_orchestra(orchestra, algorithm, VoiceValues::kCurrentVoice);
  // -d: no table displays; -W: a WAV file.
  out.append("<CsoundSynthesizer>\r\n<CsOptions>\r\n-d -W -o ");
  out.append(wav).append("\r\n</CsOptions>\r\n<CsInstruments>\r\n");
  append_crlf(out, orchestra);
  out.append("</CsInstruments>\r\n<CsScore>\r\n");
  out.append(score);
  out.append("</CsScore>\r\n</CsoundSynthesizer>\r\n");
}
