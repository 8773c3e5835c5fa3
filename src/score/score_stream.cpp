#include "score/score_stream.h"

char* ScoreStream::write(char* out, const VoiceNameText& name) {
  for (const char byte : name.bytes) *out++ = byte == '\r' || byte == '\n' ? ' ' : byte;
  return out;
}
