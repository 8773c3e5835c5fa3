#include "score/score_stream.h"

namespace {

// Csound reads 0xFF as the end of its input.
constexpr char kEndOfInput = '\xff';

}  // namespace

char* ScoreStream::write(char* out, const VoiceNameText& name) {
  for (const char byte : name.bytes) {
    *out++ = byte == '\r' || byte == '\n' || byte == kEndOfInput ? ' ' : byte;
  }
  return out;
}
