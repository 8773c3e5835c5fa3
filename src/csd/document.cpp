#include "csd/document.h"

#include <mutex>
#include <string>

#include "orchestra/algorithms.h"
#include "orchestra/orchestra.h"
#include "orchestra/voice_table.h"

namespace {

// Appends `text`, its LF line ends turned into CR LF.
void append_crlf(std::string& out, std::string_view text) {
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    out.append(text.substr(0, end)).append("\r\n");
    text.remove_prefix(end + 1);
  }
  out.append(text);
}

// The orchestra of one algorithm around its voice table, with CR LF line
// ends, as every document of that algorithm holds it.
struct OrchestraFrame {
  std::string head;
  std::string tail;
};

// The frame of algorithm `number` (1..32), made the first time a document of it is
// written and then reused for the rest of the run; threads that write
// documents at once make each frame once.
const OrchestraFrame& frame_of(int number) {
  static OrchestraFrame frames[kAlgorithmCount];
  static std::mutex making;
  (void)algorithm(number);  // throws std::out_of_range for any other number
  const std::lock_guard<std::mutex> lock(making);
  OrchestraFrame& frame = frames[number - 1];
  if (frame.head.empty()) {
    std::string lf;
    write_orchestra_head(lf, number);
    append_crlf(frame.head, lf);
    lf.clear();
    write_orchestra_tail(lf, number);
    append_crlf(frame.tail, lf);
  }
  return frame;
}

}  // namespace

void write_csd(std::string& out, std::string_view wav, const Voice& voice, std::string_view score) {
  const OrchestraFrame& frame = frame_of(played_algorithm(voice));
  std::string table;
  write_voice_table(table, kVoiceTableName, voice);
  // -d: no table displays; -W: a WAV file.
  out.append("<CsoundSynthesizer>\r\n<CsOptions>\r\n-d -W -o ");
  out.append(wav).append("\r\n</CsOptions>\r\n<CsInstruments>\r\n");
  out.append(frame.head);
  append_crlf(out, table);
  out.append(frame.tail);
  out.append("</CsInstruments>\r\n<CsScore>\r\n");
  out.append(score);
  out.append("</CsScore>\r\n</CsoundSynthesizer>\r\n");
}
