// What the fidelity benches share: files, commands, the samples of a
// rendering and percentiles.
#pragma once

#include <string>
#include <vector>

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);
// Runs a shell command; throws std::runtime_error when it fails.
void run(const std::string& command);
// `s` in single quotes, for the shell.
std::string quoted(const std::string& s);
// The first channel of a WAV file or of raw 32-bit floats (.f32), cut or
// padded with silence to `seconds` at `rate` samples a second.
std::vector<float> read_samples(const std::string& path, double seconds, int rate);
// The 4096 packed voices of a bank file, with or without its dump frame.
std::string packed_voices(const std::string& file);
// The value below which the share `p` (0..1) of `values` lies, between
// neighbours.
double percentile(std::vector<double> values, double p);
