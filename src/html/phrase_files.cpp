#include "html/phrase_files.h"

#include <sndfile.h>

#include <vector>

namespace {

// Reads every frame of `wav`, a mono file, as 32-bit integers, exact for
// the 24-bit samples Csound writes.
bool read_samples(const SndfileLibrary& sndfile, const std::string& wav, std::vector<int>& samples,
                  int& rate, std::string& why) {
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
  const sf_count_t got = sndfile.readf_int(in, samples.data(), info.frames);
  (void)sndfile.close(in);  // read only
  if (got != info.frames) {
    why = "the rendered phrase ends early";
    return false;
  }
  rate = info.samplerate;
  return true;
}

bool write_flac(const SndfileLibrary& sndfile, const std::string& flac,
                const std::vector<int>& samples, int rate, std::string& why) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  SNDFILE* out = sndfile.open(flac.c_str(), SFM_WRITE, &info);
  if (out == nullptr) {
    why = std::string("cannot write the FLAC file: ") + sndfile.strerror(nullptr);
    return false;
  }
  // The fastest of FLAC's compressions, 0.0 on libsndfile's scale of 0 to
  // 1: the sound is the same at every level, and the slower ones make a
  // file only a few per cent smaller. Should it be refused, the default
  // compresses too.
  double fastest = 0.0;
  (void)sndfile.command(out, SFC_SET_COMPRESSION_LEVEL, &fastest, sizeof fastest);
  const auto frames = static_cast<sf_count_t>(samples.size());
  const bool written = sndfile.writef_int(out, samples.data(), frames) == frames &&
                       sndfile.error(out) == SF_ERR_NO_ERROR;
  // Closing flushes the encoder's last block and writes the header.
  const bool closed = sndfile.close(out) == 0;
  if (!written || !closed) {
    why = "cannot write the FLAC file";
    return false;
  }
  // The encoder does not report every failed write: the file must read
  // back whole.
  SF_INFO check{};
  SNDFILE* back = sndfile.open(flac.c_str(), SFM_READ, &check);
  const bool whole = back != nullptr && check.frames == frames && check.channels == 1;
  if (back != nullptr) (void)sndfile.close(back);  // read only
  if (!whole) why = "the FLAC file written does not read back whole";
  return whole;
}

}  // namespace

bool make_phrase_files(std::string& png, const SndfileLibrary& sndfile,
                       const Spectrogram& spectrogram, const std::string& wav,
                       const std::string& flac, std::string& why) {
  std::vector<int> samples;
  int rate = 0;
  if (!read_samples(sndfile, wav, samples, rate, why) ||
      !write_flac(sndfile, flac, samples, rate, why)) {
    return false;
  }
  // Full scale of the 32-bit integers libsndfile reads: 2^31.
  constexpr float kFullScale = 2147483648.0f;
  std::vector<float> levels(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    levels[i] = static_cast<float>(samples[i]) / kFullScale;
  spectrogram.write_png_of(png, {levels.data(), levels.size(), rate});
  return true;
}
