/*
 * Loads and saves whole files as byte strings, runs shell commands, and turns renderings and banks
 * into fixed-size data for comparison. The functions share no state, so calls need no set order.
 * Failed commands and writes, and banks of the wrong shape, end in std::runtime_error.
 */
#include "bench_files.h"

#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr std::size_t kBankSize = 4096;  // 32 packed voices
constexpr std::size_t kBankHeader = 6;   // F0 43 0n 09 20 00

}  // namespace

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Flushing pushes out buffered bytes, so a full disk shows here; a failed open does too, as its
  // error state persists.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void run(const std::string& command) {
  const int status = std::system(command.c_str());
  // A child killed by a signal has no exit code, so WIFEXITED comes before WEXITSTATUS.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

std::vector<float> read_samples(const std::string& path, double seconds, int rate) {
  std::vector<float> out(static_cast<std::size_t>(seconds * rate), 0.0F);
  if (path.size() > 4 && path.substr(path.size() - 4) == ".f32") {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(out.data()),
            static_cast<std::streamsize>(out.size() * sizeof(float)));
    return out;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  // sf_readf_float counts frames, and one frame fills a float per channel.
  std::vector<float> frame(static_cast<std::size_t>(info.channels));
  for (float& sample : out) {
    if (sf_readf_float(file, frame.data(), 1) != 1) break;
    sample = frame[0];
  }
  sf_close(file);
  return out;
}

std::string packed_voices(const std::string& file) {
  if (file.size() == kBankSize) return file;
  // The cast matters where char is signed: byte 0xF0 would otherwise compare as -16.
  if (file.size() >= kBankHeader + kBankSize && static_cast<unsigned char>(file[0]) == 0xF0) {
    return file.substr(kBankHeader, kBankSize);
  }
  throw std::runtime_error("not a 32-voice bank");
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Four values at p = 0.9 give 2.7: 0.7 of the way from values[2] to values[3].
  const double at = p * double(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  // At p = 1 `below` is already the last index, so `above` is held there.
  const std::size_t above = std::min(values.size() - 1, below + 1);
  return values[below] + (at - double(below)) * (values[above] - values[below]);
}
