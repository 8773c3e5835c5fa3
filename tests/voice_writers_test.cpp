// The writers beyond the scores write the voice they are handed, whatever
// voice is current for the score writers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bank/voice.h"
#include "csd/document.h"
#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "orchestra/bank_orchestra.h"
#include "orchestra/voice_table.h"

namespace {

// The fields go through their packed form, so a test voice is built by decode_voice from
// kVoiceSize bytes.
Voice decoded(const voice_fields& fields) {
  unsigned char packed[kVoiceSize];
  pack_voice(fields, packed);
  return decode_voice(packed);
}

TEST(VoiceWriters, WriteTheVoiceTheyAreGivenNotTheCurrentOne) {
  const bank_voices demo = demo_voices();
  const Voice piano = decoded(demo[0]);
  const Voice brass = decoded(demo[12]);
  const struct {
    const char* what;
    std::function<void(std::string&, const Voice&)> write;
  } writers[] = {
      {"voice table", [](std::string& out, const Voice& v) { write_voice_table(out, "gi", v); }},
      {"operator values",
       [](std::string& out, const Voice& v) { write_operator_values(out, "gi", v); }},
      {"bank instrument",
       [](std::string& out, const Voice& v) {
         write_bank_voice(out, "bank_01", v, {1, 101});
       }},
      {"document",
       [](std::string& out, const Voice& v) { write_csd(out, "voice.wav", v, "e\r\n"); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    std::string own;
    // With brass both current and handed over, the text in own is the brass text whichever of the
    // two voices a writer reads.
    make_current(brass);
    w.write(own, brass);
    std::string handed;
    make_current(piano);  // the score writers' voice is another
    // Only the current voice has changed since own was written, so a writer that read it instead
    // of its argument could give a different text here.
    w.write(handed, brass);
    EXPECT_EQ(handed, own);
    std::string other;
    w.write(other, piano);
    // This keeps the check above from passing emptily: a writer whose text never depended on the
    // voice would satisfy it too.
    EXPECT_NE(other, own) << "the two voices differ in what this writes";
  }
}

}  // namespace
