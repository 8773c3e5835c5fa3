#include "html/phrase_files.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "html/sound_hash.h"

namespace {

// Frames handed to the encoder at a time.
constexpr sf_count_t kEncoderPiece = 4096;

// Reads every frame of `wav`, a mono file, as floats, full scale at 1.
bool read_samples(const SndfileLibrary& sndfile, const std::string& wav,
                  std::vector<float>& samples, int& rate, std::string& why) {
  SF_INFO info{};
  SNDFILE* in = sndfile.open(wav.c_str(), SFM_READ, &info);
  if (in == nullptr) {
    why = std::string("cannot read the rendered phrase: ") + sndfile.strerror(nullptr);
    return false;
  }
  if (info.channels != 1 || info.frames <= 0) {
    why = "the rendered phrase is not one channel of sound";
    (void)sndfile.close(in);  // read only
    return false;
  }
  samples.resize(static_cast<std::size_t>(info.frames));
  const sf_count_t got = sndfile.readf_float(in, samples.data(), info.frames);
  (void)sndfile.close(in);  // read only
  if (got != info.frames) {
    why = "the rendered phrase ends early";
    return false;
  }
  rate = info.samplerate;
  return true;
}

bool write_ogg(const SndfileLibrary& sndfile, const std::string& ogg,
               const std::vector<float>& samples, int rate, std::string& why) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = phrase_format();
  SNDFILE* out = sndfile.open(ogg.c_str(), SFM_WRITE, &info);
  if (out == nullptr) {
    why = std::string("cannot write the Ogg Vorbis file: ") + sndfile.strerror(nullptr);
    return false;
  }
  // Set before the first sample, as the encoder starts with it.
  double level = kPhraseCompression;
  bool written = sndfile.command(out, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) == SF_TRUE;
  // In pieces: the encoder moves what it holds along after each block, so
  // a whole phrase at once costs it time that grows with the phrase's
  // square (the demo bank's pages took 17.2 s of CPU with each phrase
  // whole, 14.4 s in pieces).
  const auto frames = static_cast<sf_count_t>(samples.size());
  for (sf_count_t at = 0; written && at < frames; at += kEncoderPiece) {
    const sf_count_t piece = std::min(kEncoderPiece, frames - at);
    written = sndfile.writef_float(out, samples.data() + at, piece) == piece;
  }
  written = written && sndfile.error(out) == SF_ERR_NO_ERROR;
  // Closing flushes the encoder's last packets.
  const bool closed = sndfile.close(out) == 0;
  if (!written || !closed) {
    why = "cannot write the Ogg Vorbis file";
    return false;
  }
  // The encoder does not report every failed write: the file must read
  // back whole.
  SF_INFO check{};
  SNDFILE* back = sndfile.open(ogg.c_str(), SFM_READ, &check);
  const bool whole = back != nullptr && check.frames == frames && check.channels == 1;
  if (back != nullptr) (void)sndfile.close(back);  // read only
  if (!whole) why = "the Ogg Vorbis file written does not read back whole";
  return whole;
}

}  // namespace

int phrase_format() {
  return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
}

bool make_phrase_files(PhraseFacts& facts, const SndfileLibrary& sndfile,
                       const Spectrogram& spectrogram, const std::string& wav,
                       const std::string& ogg, std::string& why) {
  std::vector<float> samples;
  int rate = 0;
  if (!read_samples(sndfile, wav, samples, rate, why) ||
      !write_ogg(sndfile, ogg, samples, rate, why)) {
    return false;
  }
  facts.seconds = static_cast<double>(samples.size()) / rate;
  facts.samples_hash = samples_hash(samples.data(), samples.size());
  if (spectrogram.write_png_of(facts.png, {samples.data(), samples.size(), rate})) return true;
  why = "out of memory for the spectrogram";
  return false;
}
