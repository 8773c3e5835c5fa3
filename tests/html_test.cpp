// dx7sco --html through the built converter, Csound's library and headless
// Chromium: the pages open from the file system, play the voices' phrases
// (each player's file decodes to the samples --wav renders), sort and filter
// by their script, mark a bank given under a second name as duplicates of
// the first, follow the banks' tree with -t, and pass tidy; a failed run
// (Csound failing, a full disk, bad input) leaves the folder as it was.
// Skipped without csound (see csound_main.cpp); the browser's checks are
// skipped, visibly, without chromium or tidy on PATH, unless
// DX7SCO_REQUIRE_BROWSER=1 (CI) makes that a failure.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "examples/bank_maker.h"
#include "examples/demo_voices.h"
#include "run_helpers.h"
#include "small_filesystem.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, std::string>;

// The program `name` on PATH, or "" when there is none.
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string program = dir + "/" + name;
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return "";
}

// True when `name` is on PATH; otherwise fails the test where
// DX7SCO_REQUIRE_BROWSER=1, and says the check is skipped elsewhere.
bool have(const std::string& name) {
  if (!on_path(name).empty()) return true;
  const char* required = std::getenv("DX7SCO_REQUIRE_BROWSER");
  if (required != nullptr && std::string(required) == "1") {
    ADD_FAILURE() << name << " is not installed, and DX7SCO_REQUIRE_BROWSER=1 requires it";
  } else {
    std::printf("[  SKIPPED ] %s is not installed: its checks are left out\n", name.c_str());
  }
  return false;
}

// Headless Chromium on `page` (a file:// address) with `extra` arguments,
// a profile of its own and nothing fetched from the network; what it prints.
RunResult chromium(const std::string& dir, const std::string& page,
                   const std::vector<std::string>& extra) {
  const TempDir profile;
  std::vector<std::string> args = {on_path("chromium"),
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile.path()};
  if (geteuid() == 0) args.emplace_back("--no-sandbox");  // its sandbox refuses root
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(page);
  return run_program(dir, args);
}

// The page's document as Chromium has it once its script has run.
std::string dom_of(const std::string& dir, const std::string& page) {
  const RunResult run = chromium(dir, page, {"--dump-dom"});
  EXPECT_EQ(run.status, 0) << run.errors;
  return run.output;
}

// The file:// address of `path`, with the blanks and '#' of a bank's
// name percent-encoded.
std::string file_address(const std::string& path) {
  std::string address = "file://";
  for (const char c : path) {
    if (c == ' ') {
      address += "%20";
    } else if (c == '#') {
      address += "%23";
    } else {
      address += c;
    }
  }
  return address;
}

// Every match of group 1 of `pattern` in `text`, in order.
std::vector<std::string> all(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

// How often `needle` is in `text`: std::regex takes seconds over a page of
// a megabyte.
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// What follows each `prefix` in `text` up to the next `end`.
std::vector<std::string> values_after(const std::string& text, const std::string& prefix,
                                      char end = '"') {
  std::vector<std::string> found;
  for (std::size_t at = text.find(prefix); at != std::string::npos;
       at = text.find(prefix, at + prefix.size())) {
    const std::size_t start = at + prefix.size();
    found.push_back(text.substr(start, text.find(end, start) - start));
  }
  return found;
}

// A link's address as a path: %XX decoded, HTML's &amp; undone.
std::string path_of(std::string address) {
  for (std::size_t at; (at = address.find("&amp;")) != std::string::npos;) {
    address.replace(at, 5, "&");
  }
  std::string path;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (address[i] == '%' && i + 2 < address.size()) {
      path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += address[i];
    }
  }
  return path;
}

struct Sound {
  int format = 0;
  int rate = 0;
  int channels = 0;
  std::vector<int> samples;  // 32-bit, exact for 24-bit files
};

Sound read_sound(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  Sound sound{info.format, info.samplerate, info.channels, {}};
  sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t got = sf_read_int(file, sound.samples.data(), info.frames * info.channels);
  sf_close(file);
  if (got != info.frames * info.channels) return {};
  return sound;
}

// The ratio in dB of the power of `signal` to that of its difference
// from `coded`, over the frames both have.
double signal_to_noise(const std::vector<int>& signal, const std::vector<int>& coded) {
  double power = 0;
  double noise = 0;
  for (std::size_t i = 0; i < std::min(signal.size(), coded.size()); ++i) {
    const double s = signal[i];
    const double d = s - coded[i];
    power += s * s;
    noise += d * d;
  }
  return noise > 0 ? 10 * std::log10(power / noise) : 999;
}

// The least ratio the coded phrases keep: the demo bank's voices keep 23 dB
// and more; against another voice's phrase the ratio stays below 5 dB, and
// against its own shifted by a millisecond below 0 dB.
constexpr double kLeastSignalToNoise = 15;

// Chromium's verdict on `sounds` (paths from `dir`) and `images` (data:
// addresses): a page in `dir` loads each and writes "audio N lasts S s" or
// "audio N fails", and "image N is W by H" or "image N fails".
std::string media_probe(const TempDir& dir, const std::vector<std::string>& sounds,
                        const std::vector<std::string>& images) {
  std::string page =
      "<!DOCTYPE html><html><body><pre id='said'></pre><script>\n"
      "var said = document.getElementById('said');\n"
      "function say(line) { said.textContent += line + '\\n'; }\n"
      "function listen(n, src) { var a = new Audio(); a.preload = 'auto';\n"
      "  a.addEventListener('canplaythrough', function () { say('audio ' + n + ' lasts ' + "
      "a.duration + ' s'); });\n"
      "  a.addEventListener('error', function () { say('audio ' + n + ' fails'); });\n"
      "  a.src = src; a.load(); }\n"
      "function look(n, src) { var i = new Image();\n"
      "  i.onload = function () { say('image ' + n + ' is ' + i.naturalWidth + ' by ' + "
      "i.naturalHeight); };\n"
      "  i.onerror = function () { say('image ' + n + ' fails'); }; i.src = src; }\n";
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    page += "listen(" + std::to_string(i) + ", '" + sounds[i] + "');\n";
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    page += "look(" + std::to_string(i) + ", '" + images[i] + "');\n";
  }
  page += "</script></body></html>\n";
  const std::string probe = dir / "probe.html";
  write_file(probe, Bytes(page.begin(), page.end()));
  const RunResult run =
      chromium(dir.path(), file_address(probe), {"--virtual-time-budget=20000", "--dump-dom"});
  EXPECT_EQ(run.status, 0) << run.errors;
  return run.output;
}

// The rows of voices.csv, split at commas (its fields here hold none).
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

void check_with_tidy(const std::string& page) {
  // -e: errors and warnings only; status 0 when there are none.
  const RunResult run = run_program(".", {on_path("tidy"), "-q", "-e", page}, true);
  EXPECT_EQ(run.status, 0) << page << ":\n" << run.output;
}

// The demo bank's voices without feedback, which renders them about three
// times as fast (each operator computes a whole period at once), so that the
// test's renders stay well within a run's minute on a busy machine.
bank_voices quick_voices() {
  bank_voices voices = demo_voices();
  for (voice_fields& voice : voices) voice.global.FEEDBACK = 0;
  return voices;
}

// Single voices of that bank: its voice 3 under another name, the same with
// one bit of its sound changed, and its voice 7 as it is.
Bytes single_voices() {
  voice_fields voice = quick_voices()[2];
  std::copy_n("RENAMED 3 ", kNameSize, voice.name);
  Bytes file = make_single_voice_dump(voice);
  voice.operators[0].OP_EG_R1 = static_cast<std::uint8_t>(voice.operators[0].OP_EG_R1 ^ 1u);
  for (const Bytes& more :
       {make_single_voice_dump(voice), make_single_voice_dump(quick_voices()[6])}) {
    file.insert(file.end(), more.begin(), more.end());
  }
  return file;
}

TEST(Html, PagesPlayEveryPhraseAndMarkEachSoundHeardBefore) {
  const TempDir dir;
  ASSERT_EQ(mkdir((dir / "banks").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "sets").c_str(), 0755), 0);
  write_file(dir / "banks/demo.syx", make_dump(quick_voices()));
  write_file(dir / "a.syx", single_voices());
  write_file(dir / "sets/odd #1.syx", single_voices());  // the same file under another name
  const RunResult run = run_dx7sco(
      dir.path(), {"--html", "-t", "-d", "out", "banks/demo.syx", "a.syx", "sets/odd #1.syx"});
  ASSERT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  const RunResult wav = run_dx7sco(dir.path(), {"--wav", "-d", "wav", "a.syx"});
  ASSERT_EQ(wav.status, 0) << wav.output << wav.errors;

  // The manifest: each voice of the bank is the first of its sound; a
  // single voice is the same as the bank's voice it was made from, whatever
  // its name, unless one bit of its sound differs; every voice of the file
  // given twice is, the second time, the same as the first time or before.
  // The changed bit (operator 6's first rate, one step) is not heard: that
  // voice renders the samples of the one it was made from.
  const auto rows = csv_rows(read_file(dir / "out/voices.csv"));
  ASSERT_EQ(rows.size(), 1u + 32 + 3 + 3);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"bank", "number", "name", "algorithm", "hash",
                                               "first_with_same_hash", "first_with_same_samples"}));
  const std::string same_as[] = {"banks/demo.syx:3", "",        "banks/demo.syx:7",
                                 "banks/demo.syx:3", "a.syx:2", "banks/demo.syx:7"};
  const std::string same_samples[] = {"banks/demo.syx:3", "banks/demo.syx:3", "banks/demo.syx:7",
                                      "banks/demo.syx:3", "banks/demo.syx:3", "banks/demo.syx:7"};
  std::map<std::string, std::string> first_of_hash;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 7u) << i;
    EXPECT_TRUE(std::regex_match(rows[i][4], std::regex("[0-9a-f]{16}"))) << rows[i][4];
    const std::string voice = rows[i][0] + ":" + rows[i][1];
    EXPECT_EQ(rows[i][5], i <= 32 ? "" : same_as[i - 33]) << voice;
    EXPECT_EQ(rows[i][6], i <= 32 ? "" : same_samples[i - 33]) << voice;
    first_of_hash.emplace(rows[i][4], voice);
  }
  EXPECT_EQ(first_of_hash.size(), 33u);  // the demo's 32 sounds and the changed voice
  // The README's count of the voices heard before: the lines that end in
  // ":NUMBER", the voices whose phrase renders samples rendered before.
  const std::string manifest = read_file(dir / "out/voices.csv");
  const std::regex heard_before(":[0-9][0-9]*$", std::regex::multiline);
  EXPECT_EQ(std::distance(std::sregex_iterator(manifest.begin(), manifest.end(), heard_before),
                          std::sregex_iterator()),
            6);
  EXPECT_EQ(rows[33][2], "RENAMED 3 ");
  EXPECT_EQ(rows[36][0], "sets/odd #1.syx");

  // Every player's file lies beside its page and decodes; those of a.syx
  // hold the phrases --wav renders of it, as long and, compressed, well
  // above the coding's noise.
  const std::map<std::string, std::size_t> voices_of = {
      {"banks/demo", 32}, {"a", 3}, {"sets/odd #1", 3}};
  std::vector<std::string> players_of_a;
  for (const auto& [bank, count] : voices_of) {
    SCOPED_TRACE(bank);
    const std::string folder = dir / ("out/" + bank);
    const Files files = list_dir(folder);
    // The sounds, their spectrograms, the page and its manifest, no
    // temporary file.
    EXPECT_EQ(files.size(), 2 * count + 2);
    const std::string page = read_file(folder + "/index.html");
    const auto sources = values_after(page, "<audio controls preload='none' src='", '\'');
    ASSERT_EQ(sources.size(), count);
    for (const std::string& source : sources) {
      const Sound ogg = read_sound(folder + "/" + path_of(source));
      EXPECT_EQ(ogg.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS) << source;
      EXPECT_EQ(ogg.rate, 48000);
      EXPECT_EQ(ogg.channels, 1);
      if (bank != "a") continue;
      players_of_a.push_back("out/a/" + source);
      const std::string wav_name = source.substr(0, source.size() - 3) + "wav";
      const Sound rendered = read_sound(dir / ("wav/" + wav_name));
      ASSERT_FALSE(rendered.samples.empty()) << wav_name;
      EXPECT_EQ(ogg.samples.size(), rendered.samples.size()) << source;
      EXPECT_GT(signal_to_noise(rendered.samples, ogg.samples), kLeastSignalToNoise)
          << source << " is not the sound of " << wav_name;
    }
  }

  // Drawings that can be read: each envelope's rates and levels beside its
  // plot, those of the bank's bytes, operator 1 to 6 then the pitch's; each
  // spectrogram's marks of frequency, and of time every 5 seconds across
  // the phrase's length as its sound file has it.
  {
    const std::string page = read_file(dir / "out/banks/demo/index.html");
    std::vector<std::string> rates;
    std::vector<std::string> levels;
    auto numbers = [](const char* what, std::initializer_list<unsigned> four) {
      std::string text = what;
      for (const unsigned n : four) text += " " + std::to_string(n);
      return text;
    };
    for (const voice_fields& voice : quick_voices()) {
      for (std::size_t op = 1; op <= 6; ++op) {
        const dx7_operator& o = voice.operators[6 - op];
        rates.push_back(numbers("R", {o.OP_EG_R1, o.OP_EG_R2, o.OP_EG_R3, o.OP_EG_R4}));
        levels.push_back(numbers("L", {o.OP_EG_L1, o.OP_EG_L2, o.OP_EG_L3, o.OP_EG_L4}));
      }
      const dx7_globals& g = voice.global;
      rates.push_back(numbers("R", {g.PITCH_EG_R1, g.PITCH_EG_R2, g.PITCH_EG_R3, g.PITCH_EG_R4}));
      levels.push_back(numbers("L", {g.PITCH_EG_L1, g.PITCH_EG_L2, g.PITCH_EG_L3, g.PITCH_EG_L4}));
    }
    EXPECT_EQ(values_after(page, "<span class='rates'>", '<'), rates);
    EXPECT_EQ(values_after(page, "<span class='levels'>", '<'), levels);
    EXPECT_EQ(count(page, "<title>Operator 1 envelope: R "), 32u);
    const Sound phrase = read_sound(dir / "out/banks/demo/patch01ALG05.ogg");
    ASSERT_GT(phrase.rate, 0);
    const double seconds = static_cast<double>(phrase.samples.size()) / phrase.rate;
    const std::string first = page.substr(0, page.find("<section class='voice' id='v2'>"));
    for (const char* hz : {">100 Hz<", ">1 kHz<", ">10 kHz<"}) {
      EXPECT_EQ(count(page, hz), 32u) << hz;
    }
    // The time marks' places: one every 5 seconds, the image's 256 pixels
    // spanning the phrase.
    const auto places = all(first, "<text x='([0-9.]+)' y='[0-9.]+' text-anchor='middle'>\\d+ s<");
    ASSERT_EQ(places.size(), static_cast<std::size_t>(seconds / 5) + 1)
        << first.substr(first.size() - 3000);
    for (std::size_t i = 1; i < places.size(); ++i) {
      EXPECT_NEAR(std::stod(places[i]) - std::stod(places[i - 1]), 256 * 5 / seconds, 0.15);
    }
  }

  // Each voice's way into a piece: its instrument and its number as the
  // orchestra of `--orc BANK` has them, its score as --list names it, and
  // the page's two lines play it in Csound.
  for (const char* bank : {"banks/demo", "a"}) {
    SCOPED_TRACE(bank);
    const std::string page = read_file(dir / ("out/" + std::string(bank) + "/index.html"));
    const std::string syx = std::string(bank) + ".syx";
    const std::string orc_dir = dir / ("orc/" + std::string(bank));
    ASSERT_EQ(run_dx7sco(dir.path(), {"--orc", "-d", orc_dir, syx}).status, 0);
    const std::string stem = std::string(bank).substr(std::string(bank).rfind('/') + 1);
    const std::string orchestra = read_file(orc_dir + "/" + stem + ".orc");
    std::vector<std::string> expected;
    for (const std::string& line : all(orchestra, "\n(instr \\d+, \\w+)\n")) {
      const std::size_t comma = line.find(", ");
      expected.push_back(line.substr(comma + 2) + " " + line.substr(0, comma));
    }
    ASSERT_EQ(expected.size(), std::string(bank) == "a" ? 3u : 32u) << orchestra.substr(0, 500);
    std::vector<std::string> shown;
    const std::regex piece(
        "<code class='instrument'>(\\w+)</code> \\(<code class='number'>(instr \\d+)</code>\\) "
        "of <code class='orchestra'>" +
        stem + "\\.orc</code>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), piece);
         it != std::sregex_iterator(); ++it) {
      shown.push_back((*it)[1].str() + " " + (*it)[2].str());
    }
    EXPECT_EQ(shown, expected);
    const RunResult listed = run_dx7sco(dir.path(), {"--list", syx});
    std::vector<std::string> scores;
    for (const std::string& line : all(listed.output, "(patch\\w+\\.sco)")) scores.push_back(line);
    EXPECT_EQ(values_after(page, "<code class='score'>", '<'), scores);
    const auto plays = values_after(page, "<pre class='play'>", '<');
    ASSERT_EQ(plays.size(), expected.size());
    if (std::string(bank) != "a") continue;
    std::string lines = plays[2];  // voice 3, as it would be copied
    for (std::size_t at; (at = lines.find("&quot;")) != std::string::npos;)
      lines.replace(at, 6, "\"");
    const std::size_t newline = lines.find('\n');
    ASSERT_NE(newline, std::string::npos) << lines;
    const std::string csd =
        "<CsoundSynthesizer>\n<CsInstruments>\nsr = 48000\nksmps = 32\n"
        "nchnls = 1\n0dbfs = 1\n" +
        lines.substr(0, newline) + "\n</CsInstruments>\n<CsScore>\n" + lines.substr(newline + 1) +
        "\n</CsScore>\n</CsoundSynthesizer>\n";
    write_file(orc_dir + "/piece.csd", Bytes(csd.begin(), csd.end()));
    const RunResult played = run_program(
        orc_dir, {on_path("csound"), "-d", "-m0", "-W", "-o", "piece.wav", "piece.csd"});
    ASSERT_EQ(played.status, 0) << played.output << played.errors;
    const Sound heard = read_sound(orc_dir + "/piece.wav");
    ASSERT_FALSE(heard.samples.empty());
    EXPECT_GT(*std::max_element(heard.samples.begin(), heard.samples.end()), 1 << 24)
        << "the piece is silent";
  }

  if (!have("chromium")) return;
  const std::string index = file_address(dir / "out/index.html");
  // Every voice in one table; the links of the index lead to files that
  // are there, and each bank page's back to the index.
  const std::string dom = dom_of(dir.path(), index);
  EXPECT_EQ(all(dom, "<tr data-index=\"(\\d+)\"").size(), 38u);
  EXPECT_EQ(all(dom, "(<td class=\"same\")").size(), 5u);
  EXPECT_EQ(all(dom, "(<td class=\"heard\")").size(), 1u);  // the changed voice
  EXPECT_NE(dom.find("<output id=\"shown\">38 of 38 voices</output>"), std::string::npos);
  std::vector<std::string> pages;
  for (const std::string& address : all(dom, "href=\"([^\"#]+)[\"#]")) {
    const std::string path = path_of(address);
    EXPECT_EQ(access((dir / "out/" + path).c_str(), R_OK), 0) << address;
    if (path.size() > 11 && path.compare(path.size() - 11, 11, "/index.html") == 0) {
      pages.push_back(path);
    }
  }
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  EXPECT_EQ(pages, (std::vector<std::string>{"a/index.html", "banks/demo/index.html",
                                             "sets/odd #1/index.html"}));
  const std::regex renamed_row(
      "<tr data-index=\"35\">.*RENAMED 3 .*<td class=\"same\" title=\"[^\"]*\" data-key=\"2\">= <a "
      "href=\"banks/demo/index.html#v3\">banks/demo.syx 3</a>");
  EXPECT_TRUE(std::regex_search(dom, renamed_row));
  for (const std::string& page : pages) {
    const std::string bank_dom = dom_of(dir.path(), file_address(dir / "out/" + page));
    const auto back = values_after(bank_dom.substr(0, bank_dom.find("All voices")), "<a href=\"");
    ASSERT_EQ(back.size(), 1u) << page;
    const std::string folder = page.substr(0, page.rfind('/') + 1);
    EXPECT_EQ(access((dir / "out/" + folder + back[0]).c_str(), R_OK), 0) << page;
    const std::size_t players = count(bank_dom, "<audio ");
    EXPECT_EQ(count(bank_dom, "<svg class=\"algorithm\""), players);
    EXPECT_EQ(count(bank_dom, "<svg class=\"envelope\""), 7 * players);
    EXPECT_EQ(count(bank_dom, "<img class=\"spectrogram\" src=\"data:image/png;base64,"), players);
  }

  // Filtered and sorted from the address, as the script reads it.
  const std::string renamed = dom_of(dir.path(), index + "#filter=Renamed&sort=-bank");
  EXPECT_NE(renamed.find("<output id=\"shown\">4 of 38 voices</output>"), std::string::npos);
  // The rows not hidden, in the reverse order of the run's.
  EXPECT_EQ(all(renamed, "<tr data-index=\"(\\d+)\"><td"),
            (std::vector<std::string>{"36", "35", "33", "32"}));
  const auto sorted =
      all(dom_of(dir.path(), index + "#sort=-name"), "#v\\d+\">([^<]*)</a></td><td class=\"n\"");
  ASSERT_EQ(sorted.size(), 38u);
  EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend(),
                             [](const std::string& a, const std::string& b) {
                               std::string x = a, y = b;
                               std::transform(x.begin(), x.end(), x.begin(), ::tolower);
                               std::transform(y.begin(), y.end(), y.begin(), ::tolower);
                               return x < y;
                             }));
  // The sorted column's head says which way, to the eye and to a reader.
  const std::string by_name = dom_of(dir.path(), index + "#sort=-name");
  EXPECT_EQ(all(by_name, "aria-sort=\"(\\w+)\"><button type=\"button\">Name"),
            std::vector<std::string>{"descending"});
  // A mark: an arrow on the sorted column, a no-break space on the others.
  EXPECT_EQ(all(by_name, "<span class=\"mark\" aria-hidden=\"true\">([^<&]+)</span>"),
            std::vector<std::string>{"\u25BC"});
  const std::string by_bank = dom_of(dir.path(), index + "#sort=bank");
  EXPECT_EQ(all(by_bank, "aria-sort=\"(\\w+)\"><button type=\"button\">Bank"),
            std::vector<std::string>{"ascending"});
  EXPECT_EQ(all(by_bank, "<span class=\"mark\" aria-hidden=\"true\">([^<&]+)</span>"),
            std::vector<std::string>{"\u25B2"});

  // Found as typed: the filter ignores case and the blanks between words,
  // and the bank and the algorithm chosen narrow it; the address keeps all.
  const std::string first_algorithm = rows[1][3];
  const auto with_first_algorithm = static_cast<std::size_t>(std::count_if(
      rows.begin() + 1, rows.end(),
      [&](const std::vector<std::string>& row) { return row[3] == first_algorithm; }));
  const struct {
    const char* what;
    std::string address;
    std::size_t shown;
  } finds[] = {
      {"blanks and case", "#filter=%20renamed%20%20%203", 4},
      {"a run of blanks in the name", "#filter=grand%20%20pno", 1},  // GRAND PNO
      {"a bank", "#bank=a.syx", 3},
      {"a bank with a filter", "#bank=sets%2Fodd%20%231.syx&filter=Renamed", 2},
      {"an algorithm", "#algorithm=" + first_algorithm, with_first_algorithm},
      {"an algorithm of a bank", "#algorithm=" + first_algorithm + "&bank=banks%2Fdemo.syx",
       with_first_algorithm -
           static_cast<std::size_t>(std::count_if(
               rows.begin() + 33, rows.end(),
               [&](const std::vector<std::string>& row) { return row[3] == first_algorithm; }))},
  };
  for (const auto& find : finds) {
    SCOPED_TRACE(find.what);
    const std::string found = dom_of(dir.path(), index + find.address);
    EXPECT_NE(
        found.find("<output id=\"shown\">" + std::to_string(find.shown) + " of 38 voices</output>"),
        std::string::npos)
        << find.address;
    EXPECT_EQ(all(found, "<tr data-index=\"(\\d+)\"><td").size(), find.shown);
  }

  // Drawn: a screenshot of a bank page is an image.
  const std::string shot = dir / "shot.png";
  const RunResult screenshot = chromium(dir.path(), file_address(dir / "out/banks/demo/index.html"),
                                        {"--window-size=1200,900", "--screenshot=" + shot});
  EXPECT_EQ(screenshot.status, 0) << screenshot.errors;
  EXPECT_EQ(read_file(shot).rfind("\x89PNG", 0), 0u);

  // Played: Chromium decodes each player's file of a.syx to the phrase's
  // length, and each spectrogram of its page to its size.
  const std::string a_page = read_file(dir / "out/a/index.html");
  const auto images = values_after(a_page, "<img class='spectrogram' src='", '\'');
  ASSERT_EQ(images.size(), 3u);
  const std::string heard = media_probe(dir, players_of_a, images);
  for (std::size_t i = 0; i < players_of_a.size(); ++i) {
    EXPECT_TRUE(std::regex_search(
        heard, std::regex("audio " + std::to_string(i) + " lasts 2[67]\\.[0-9]+ s")))
        << players_of_a[i] << ": " << heard;
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_NE(heard.find("image " + std::to_string(i) + " is 256 by 80"), std::string::npos)
        << heard;
  }

  if (!have("tidy")) return;
  check_with_tidy(dir / "out/index.html");
  for (const std::string& page : pages) check_with_tidy(dir / ("out/" + page));
}

// Voices whose bytes differ where the test phrase never listens (the LFO's
// speed and wave, with no depth) render the same samples: the manifest's
// last column and the index mark them, apart from copies of the same bytes.
TEST(Html, VoicesWhosePhrasesRenderTheSameSamplesAreMarked) {
  const TempDir dir;
  voice_fields quiet_lfo = quick_voices()[4];
  quiet_lfo.global.LF_PT_MOD_DEP = 0;
  quiet_lfo.global.LF_AM_MOD_DEP = 0;
  voice_fields other_lfo = quiet_lfo;
  other_lfo.global.LFO_SPEED = quiet_lfo.global.LFO_SPEED == 50 ? 20 : 50;
  other_lfo.global.WAVE = quiet_lfo.global.WAVE == 0 ? 4 : 0;
  std::copy_n("OTHER LFO ", kNameSize, other_lfo.name);
  voice_fields detuned = quiet_lfo;  // heard: operator 1 a step finer
  detuned.operators[5].FREQ_FINE = static_cast<std::uint8_t>(detuned.operators[5].FREQ_FINE ^ 1u);
  Bytes x;
  for (const voice_fields& voice : {quiet_lfo, other_lfo, detuned}) {
    const Bytes dump = make_single_voice_dump(voice);
    x.insert(x.end(), dump.begin(), dump.end());
  }
  write_file(dir / "x.syx", x);
  write_file(dir / "y.syx", make_single_voice_dump(other_lfo));
  const RunResult run = run_dx7sco(dir.path(), {"--html", "-d", "out", "x.syx", "y.syx"});
  ASSERT_EQ(run.status, 0) << run.output << run.errors;
  const auto rows = csv_rows(read_file(dir / "out/voices.csv"));
  ASSERT_EQ(rows.size(), 5u);
  const struct {
    const char* what;
    const char* same_bytes;
    const char* same_samples;
  } expected[] = {
      {"the first", "", ""},
      {"other LFO bytes", "", "x.syx:1"},
      {"a byte that is heard", "", ""},
      {"a copy of the bytes of x.syx 2", "x.syx:2", "x.syx:1"},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].what);
    ASSERT_EQ(rows[i + 1].size(), 7u);
    EXPECT_EQ(rows[i + 1][5], expected[i].same_bytes);
    EXPECT_EQ(rows[i + 1][6], expected[i].same_samples);
  }
  EXPECT_NE(rows[2][4], rows[1][4]);  // their bytes' hashes differ
  // The index marks each kind its own way, and links to the first voice.
  const std::string index = read_file(dir / "out/index.html");
  EXPECT_EQ(all(index,
                "<td class='heard' title='[^']*' data-key='0'>&#8776; <a href='x/"
                "index.html#v1'>(x.syx 1)</a>"),
            std::vector<std::string>{"x.syx 1"});
  EXPECT_EQ(all(index,
                "<td class='same' title='[^']*' data-key='1'>= <a href='x/"
                "index.html#v2'>(x.syx 2)</a>"),
            std::vector<std::string>{"x.syx 2"});
  EXPECT_EQ(count(read_file(dir / "out/x/index.html"),
                  "<p class='heard'>Other bytes, but its phrase renders the same samples as "
                  "voice 1 of x.syx</p>"),
            1u);
}

// A second run into the folder with the bank changed replaces its sounds:
// none of the first run's stays, nor a FLAC file of older pages; another
// run's temporary file is left alone.
TEST(Html, ARerunWithAChangedBankLeavesNoStaleSound) {
  const TempDir dir;
  write_file(dir / "b.syx", make_single_voice_dump(quick_voices()[0]));
  ASSERT_EQ(run_dx7sco(dir.path(), {"--html", "-d", "out", "b.syx"}).status, 0);
  const Files first = list_dir(dir / "out/b");
  ASSERT_EQ(first.size(), 4u);  // the page, its manifest, the sound and its spectrogram
  write_file(dir / "out/b/patch07ALG05.flac", {'o', 'l', 'd'});
  write_file(dir / "out/b/patch01ALG05.ogg.99999.tmp", {'r', 'u', 'n'});
  voice_fields changed = quick_voices()[0];
  changed.global.ALGORITHM = static_cast<std::uint8_t>((changed.global.ALGORITHM + 1) % 32);
  write_file(dir / "b.syx", make_single_voice_dump(changed));
  const RunResult run = run_dx7sco(dir.path(), {"--html", "-d", "out", "b.syx"});
  ASSERT_EQ(run.status, 0) << run.output << run.errors;
  const Files second = list_dir(dir / "out/b");
  std::vector<std::string> names;
  for (const auto& [name, contents] : second) names.push_back(name);
  char sound[32];
  std::snprintf(sound, sizeof sound, "patch01ALG%02u.ogg", changed.global.ALGORITHM + 1u);
  char png[32];
  std::snprintf(png, sizeof png, "patch01ALG%02u.png", changed.global.ALGORITHM + 1u);
  EXPECT_EQ(names, (std::vector<std::string>{"bank.tsv", "index.html", "patch01ALG05.ogg.99999.tmp",
                                             sound, png}))
      << "first run: " << first.begin()->first;
}

// Runs add their banks to the folder's collection: the index and the
// manifest cover every bank there, a bank whose bytes are those of its
// pages is left as it is, and a sound rendered before in any bank of the
// folder is taken from there. A render that would fail (Csound's library
// breaking the voice of that name) shows which voices were rendered.
TEST(Html, AFolderIsACollectionThatRendersEachSoundOnce) {
  const TempDir dir;
  const bank_voices voices = quick_voices();
  auto bank_of = [](std::initializer_list<voice_fields> list) {
    Bytes file;
    for (const voice_fields& voice : list) {
      const Bytes dump = make_single_voice_dump(voice);
      file.insert(file.end(), dump.begin(), dump.end());
    }
    return file;
  };
  // Voice 1 of the demo bank plays patch01ALG05, voice 2 patch02ALG01.
  auto run_failing_on = [&](const std::string& wav, const std::string& bank) {
    return run_program(
        dir.path(), {"env", "DX7SCO_CSOUND_LIBRARY=" CSOUND_FAULT_LIBRARY,
                     "DX7SCO_TEST_FAULT=table:" + wav, DX7SCO_BINARY, "--html", "-d", "out", bank});
  };
  write_file(dir / "a.syx", bank_of({voices[0], voices[1]}));
  ASSERT_EQ(run_dx7sco(dir.path(), {"--html", "-d", "out", "a.syx"}).status, 0);
  const Files a_first = list_tree(dir / "out/a");

  // Another bank joins the collection; its first voice, a's first under
  // another name, is not rendered again: its sound and spectrogram are a's.
  voice_fields renamed = voices[0];
  std::copy_n("SAME AS A1", kNameSize, renamed.name);
  write_file(dir / "b.syx", bank_of({renamed, voices[2]}));
  const RunResult b = run_failing_on("patch01ALG05.wav", "b.syx");
  ASSERT_EQ(b.status, 0) << b.output << b.errors;
  EXPECT_EQ(read_file(dir / "out/b/patch01ALG05.ogg"), read_file(dir / "out/a/patch01ALG05.ogg"));
  EXPECT_EQ(read_file(dir / "out/b/patch01ALG05.png"), read_file(dir / "out/a/patch01ALG05.png"));
  EXPECT_EQ(list_tree(dir / "out/a"), a_first);
  auto rows = csv_rows(read_file(dir / "out/voices.csv"));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1][0] + ":" + rows[1][1], "a.syx:1");
  EXPECT_EQ(rows[3][0] + ":" + rows[3][1], "b.syx:1");
  EXPECT_EQ(rows[3][5], "a.syx:1");  // the same bytes
  EXPECT_EQ(rows[3][6], "a.syx:1");  // and so the same samples
  const std::string index = read_file(dir / "out/index.html");
  EXPECT_NE(index.find("4 voices</output> in 2 banks"), std::string::npos);
  EXPECT_NE(index.find("<a href='a/index.html#v2'>REED EP   </a>"), std::string::npos);

  // A bank given again as it was renders nothing and changes nothing of
  // its own; the collection keeps its order.
  const Files b_first = list_tree(dir / "out/b");
  const std::string csv_first = read_file(dir / "out/voices.csv");
  const RunResult again = run_failing_on("patch02ALG01.wav", "a.syx");
  ASSERT_EQ(again.status, 0) << again.output << again.errors;
  EXPECT_EQ(list_tree(dir / "out/a"), a_first);
  EXPECT_EQ(read_file(dir / "out/voices.csv"), csv_first);

  // A bank changed has its pages replaced; its voice that kept its sound
  // is not rendered again, the one changed is; b stays.
  voice_fields brighter = voices[1];
  brighter.operators[0].OP_EG_L1 = static_cast<std::uint8_t>(brighter.operators[0].OP_EG_L1 ^ 1u);
  write_file(dir / "a.syx", bank_of({voices[0], brighter}));
  EXPECT_EQ(run_failing_on("patch02ALG01.wav", "a.syx").status, 1);  // rendered, and failed
  EXPECT_EQ(list_tree(dir / "out/a"), a_first);
  const RunResult changed = run_failing_on("patch01ALG05.wav", "a.syx");
  ASSERT_EQ(changed.status, 0) << changed.output << changed.errors;
  EXPECT_NE(read_file(dir / "out/a/bank.tsv"), a_first.at("bank.tsv"));
  EXPECT_EQ(read_file(dir / "out/a/patch01ALG05.ogg"), a_first.at("patch01ALG05.ogg"));
  EXPECT_EQ(list_tree(dir / "out/b"), b_first);
  const auto changed_rows = csv_rows(read_file(dir / "out/voices.csv"));
  ASSERT_EQ(changed_rows.size(), 5u);
  EXPECT_EQ(changed_rows[1][0] + ":" + changed_rows[1][1], "a.syx:1");  // a came first, still
  EXPECT_EQ(changed_rows[3][0] + ":" + changed_rows[3][1], "b.syx:1");
  EXPECT_NE(changed_rows[2][4], rows[2][4]);  // the changed voice's hash
}

// --drop takes a bank out of the collection, the bank's file needed no
// more: the index and the manifest without it, its folder gone; a bank
// not there is said, and an index that cannot be written keeps the bank.
TEST(Html, DropTakesABankOutOfTheCollection) {
  const TempDir dir;
  ASSERT_EQ(mkdir((dir / "banks").c_str(), 0755), 0);
  write_file(dir / "banks/a.syx", make_single_voice_dump(quick_voices()[0]));
  write_file(dir / "banks/b.syx", make_single_voice_dump(quick_voices()[1]));
  // A bank in a folder whose name starts with '.' is in the collection too.
  ASSERT_EQ(mkdir((dir / "banks/.old").c_str(), 0755), 0);
  write_file(dir / "banks/.old/c.syx", make_single_voice_dump(quick_voices()[2]));
  const RunResult made = run_dx7sco(
      dir.path(), {"--html", "-t", "-d", "out", "banks/a.syx", "banks/b.syx", "banks/.old/c.syx"});
  ASSERT_EQ(made.status, 0) << made.output << made.errors;
  ASSERT_EQ(unlink((dir / "banks/a.syx").c_str()), 0);

  const RunResult drop =
      run_dx7sco(dir.path(), {"--html", "--drop", "-t", "-d", "out", "banks/a.syx"});
  ASSERT_EQ(drop.status, 0) << drop.output << drop.errors;
  EXPECT_EQ(drop.output, "");
  EXPECT_EQ(drop.errors, "");
  EXPECT_EQ(list_dir(dir / "out/banks").count("a"), 0u);
  const auto rows = csv_rows(read_file(dir / "out/voices.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "banks/b.syx");
  EXPECT_EQ(rows[2][0], "banks/.old/c.syx");
  const std::string index = read_file(dir / "out/index.html");
  EXPECT_NE(index.find("2 voices</output> in 2 banks;"), std::string::npos);
  EXPECT_EQ(index.find("banks/a/"), std::string::npos);

  // Not there (any more): said, and nothing changes.
  const Files after = list_tree(dir / "out");
  const RunResult again =
      run_dx7sco(dir.path(), {"--html", "--drop", "-t", "-d", "out", "banks/a.syx"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.output, "Bank banks/a.syx is not in the collection\n");
  EXPECT_EQ(list_tree(dir / "out"), after);

  // The index cannot be written (a folder at its name): b stays.
  ASSERT_EQ(rename((dir / "out/index.html").c_str(), (dir / "index.html").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "out/index.html").c_str(), 0755), 0);
  const Files blocked = list_tree(dir / "out");
  const RunResult failed =
      run_dx7sco(dir.path(), {"--html", "--drop", "-t", "-d", "out", "banks/b.syx"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output, "Couldn't write out/index.html\n");
  EXPECT_EQ(list_tree(dir / "out"), blocked);
}

// Runs on parts of a collection go on side by side into one folder: each
// writes its banks whole, and the last to write the index lists every bank
// of them all.
TEST(Html, RunsSideBySideIntoOneFolderListEveryBank) {
  const TempDir dir;
  constexpr std::size_t kRuns = 4;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kRuns; ++i) {
    names.push_back("b" + std::to_string(i) + ".syx");
    write_file(dir / names.back(), make_single_voice_dump(quick_voices()[i]));
  }
  std::vector<pid_t> runs;
  for (const std::string& bank : names) {
    runs.push_back(start_dx7sco(dir.path(), {"--html", "-j", "1", "-d", "out", bank.c_str()}));
  }
  for (const pid_t pid : runs) {
    const int status = wait_for(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto rows = csv_rows(read_file(dir / "out/voices.csv"));
  ASSERT_EQ(rows.size(), kRuns + 1);
  std::vector<std::string> banks;
  for (std::size_t i = 1; i < rows.size(); ++i) banks.push_back(rows[i][0]);
  std::sort(banks.begin(), banks.end());
  EXPECT_EQ(banks, (std::vector<std::string>{"b0.syx", "b1.syx", "b2.syx", "b3.syx"}));
  EXPECT_NE(read_file(dir / "out/index.html").find("4 voices</output> in 4 banks"),
            std::string::npos);
  for (const auto& [name, contents] : list_tree(dir / "out")) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

// A signal while a run renders a bank to add leaves the collection as it
// was: no folder of the bank, no temporary file, the index and every
// other bank's files untouched.
TEST(Html, ASignalWhileAddingABankLeavesTheCollectionAsItWas) {
  constexpr std::uintmax_t kWellUnderWay = 64 << 10;  // bytes of a render's WAV file
  const TempDir dir;
  write_file(dir / "a.syx", make_single_voice_dump(quick_voices()[0]));
  ASSERT_EQ(run_dx7sco(dir.path(), {"--html", "-d", "out", "a.syx"}).status, 0);
  const Files earlier = list_tree(dir / "out");
  Bytes b;
  for (std::size_t i = 1; i <= 2; ++i) {
    const Bytes voice = make_single_voice_dump(quick_voices()[i]);
    b.insert(b.end(), voice.begin(), voice.end());
  }
  write_file(dir / "b.syx", b);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    const pid_t pid = start_dx7sco(dir.path(), {"--html", "-j", "2", "-d", "out", "b.syx"});
    ASSERT_GT(pid, 0);
    // Signalled once Csound is writing sound, or when the run has ended.
    auto largest = [&dir] {
      std::uintmax_t most = 0;
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(dir / "out/b", error)) {
        most = std::max(most, entry.file_size(error));
      }
      return most;
    };
    int status = 0;
    while (largest() < kWellUnderWay && waitpid(pid, &status, WNOHANG) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, signal_number);
    status = wait_for(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(list_tree(dir / "out"), earlier);
  }
}

// A bank whose path holds bytes that are not UTF-8, and controls, is shown
// as printable UTF-8 in the pages and the manifest, and its links still
// lead to its folder.
TEST(Html, BankPathsAreShownAsPrintableUtf8) {
  const TempDir dir;
  const std::string hostile = "caf\xE9 \x01\x1B[31m\xFF";
  write_file(dir / (hostile + ".syx"), make_single_voice_dump(quick_voices()[0]));
  const RunResult run = run_dx7sco(dir.path(), {"--html", "-d", "out", hostile + ".syx"});
  ASSERT_EQ(run.status, 0) << run.output << run.errors;
  for (const std::string& page :
       std::vector<std::string>{"index.html", "voices.csv", hostile + "/index.html"}) {
    SCOPED_TRACE(page);
    // The file read as strict UTF-8: its controls other than line feeds.
    const RunResult read = run_program(
        dir.path(), {"python3", "-c",
                     "import sys, unicodedata\n"
                     "text = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
                     "print([c for c in text if unicodedata.category(c) == 'Cc' and c != '\\n'])\n",
                     dir / ("out/" + page)});
    if (read.status != 0 && read.errors.find("Error") == std::string::npos) {
      GTEST_SKIP() << "python3 is not installed";
    }
    EXPECT_EQ(read.status, 0) << read.errors;
    EXPECT_EQ(read.output, "[]\n");
    EXPECT_NE(read_file(dir / ("out/" + page)).find("caf? ??[31m?"), std::string::npos);
  }
  const std::string index = read_file(dir / "out/index.html");
  const auto links =
      values_after(index, "<td data-key='0' data-path='caf? ??[31m?.syx'><a href='", '\'');
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(path_of(links[0]), hostile + "/index.html");
  EXPECT_EQ(access((dir / ("out/" + path_of(links[0]))).c_str(), R_OK), 0);
}

TEST(Html, AFailedRunLeavesTheFolderAsItWas) {
  const TempDir dir;
  write_file(dir / "one.syx", make_single_voice_dump(demo_voices()[0]));
  // The same bank changed, which a run must render again.
  ASSERT_EQ(mkdir((dir / "changed").c_str(), 0755), 0);
  voice_fields changed = demo_voices()[0];
  changed.operators[0].OP_EG_R1 = static_cast<std::uint8_t>(changed.operators[0].OP_EG_R1 ^ 1u);
  write_file(dir / "changed/one.syx", make_single_voice_dump(changed));
  write_file(dir / "text.syx", {'n', 'o', ' ', 'd', 'u', 'm', 'p'});
  ASSERT_EQ(mkdir((dir / "tt").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "tt/a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "tt/a/index.html").c_str(), 0755), 0);
  for (const char* bank : {"voices.csv.syx", "index.html.syx", "tt/a.syx", "tt/a/index.html.syx",
                           "tt/a/index.html/b.syx", "tt/a/bank.tsv.syx", ".lock.syx"}) {
    write_file(dir / bank, make_single_voice_dump(demo_voices()[0]));
  }
  ASSERT_EQ(mkdir((dir / "taken").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "taken/index.html").c_str(), 0755), 0);
  // An earlier run's output: what every failed run must leave as it is.
  ASSERT_EQ(run_dx7sco(dir.path(), {"--html", "-d", "out", "one.syx"}).status, 0);
  const Files earlier = list_tree(dir / "out");
  // The index, the manifest, the lock, and the bank's page, manifest, sound
  // and spectrogram.
  ASSERT_EQ(earlier.size(), 7u);
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* said;  // on standard output
  } cases[] = {
      {"Csound fails on the changed voice",
       {"env", "DX7SCO_CSOUND_LIBRARY=" CSOUND_FAULT_LIBRARY,
        "DX7SCO_TEST_FAULT=table:patch01ALG05.wav", DX7SCO_BINARY, "--html", "-d", "out",
        "changed/one.syx"},
       "Couldn't write out/one/patch01ALG05.ogg\n"},
      // Bad input, refused as for every other output:
      {"no such bank",
       {DX7SCO_BINARY, "--html", "-d", "out", "none.syx"},
       "Cannot open file none.syx\n"},
      {"--drop of a bank not in the collection",
       {DX7SCO_BINARY, "--html", "--drop", "-d", "out", "none.syx"},
       "Bank none.syx is not in the collection\n"},
      {"no dump in it",
       {DX7SCO_BINARY, "--html", "-d", "out", "text.syx"},
       "File text.syx holds no DX7 voice dump\n"},
      // Names that clash, refused before anything is rendered:
      {"a bank's folder at the manifest's name",
       {DX7SCO_BINARY, "--html", "-d", "out", "voices.csv.syx", "one.syx"},
       "Bank voices.csv.syx would go into the folder out/voices.csv, where the run writes the "
       "manifest\n"},
      {"a bank's folder at the index's name",
       {DX7SCO_BINARY, "--html", "-d", "out", "one.syx", "index.html.syx"},
       "Bank index.html.syx would go into the folder out/index.html, where the run writes the "
       "index\n"},
      {"with -t, a bank's folder at another bank's page",
       {DX7SCO_BINARY, "--html", "-t", "-d", "out", "tt/a/index.html.syx", "tt/a.syx"},
       "Bank tt/a/index.html.syx would go into the folder out/tt/a/index.html, where the run "
       "writes the page of bank tt/a.syx\n"},
      {"with -t, a bank's folder at another bank's manifest",
       {DX7SCO_BINARY, "--html", "-t", "-d", "out", "tt/a/bank.tsv.syx", "tt/a.syx"},
       "Bank tt/a/bank.tsv.syx would go into the folder out/tt/a/bank.tsv, where the run "
       "writes the manifest of bank tt/a.syx\n"},
      {"a bank's folder at the lock's name",
       {DX7SCO_BINARY, "--html", "-d", "out", ".lock.syx"},
       "Bank .lock.syx would go into the folder out/.lock, where the run writes the lock\n"},
      {"with -t, a bank's folder inside another bank's page",
       {DX7SCO_BINARY, "--html", "-t", "-d", "out", "tt/a.syx", "tt/a/index.html/b.syx"},
       "Bank tt/a/index.html/b.syx would go into the folder out/tt/a/index.html, where the run "
       "writes the page of bank tt/a.syx\n"},
      {"a folder on disk where the index goes",
       {DX7SCO_BINARY, "--html", "-d", "taken", "one.syx"},
       "Couldn't write taken/index.html\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult failed = run_program(dir.path(), c.args);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, c.said);
    EXPECT_EQ(list_tree(dir / "out"), earlier);
    EXPECT_EQ(list_tree(dir / "taken"), (Files{{"index.html", "<dir>"}}));
  }
  // A bad bank among good ones is reported; the others are written, and
  // the index lists them alone.
  const RunResult mixed = run_dx7sco(dir.path(), {"--html", "-d", "mixed", "text.syx", "one.syx"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.output, "File text.syx holds no DX7 voice dump\n");
  const auto rows = csv_rows(read_file(dir / "mixed/voices.csv"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "one.syx");
  EXPECT_EQ(list_dir(dir / "mixed").count("text"), 0u);
}

TEST(Html, AFullDiskChangesNothing) {
  const TempDir dir;
  const std::string small = dir / "small";
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  // Room for an earlier run of one voice (its render's WAV file, about 4 MB,
  // while it is compressed), not for three renders at once.
  constexpr std::size_t kRoom = 8 << 20;
  const SmallFilesystem filesystem(small, kRoom);
  if (!filesystem.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const bank_voices voices = quick_voices();
  write_file(dir / "one.syx", make_single_voice_dump(voices[0]));
  Bytes three;  // voices the earlier run did not render, which the run must render
  for (std::size_t i = 1; i <= 3; ++i) {
    const Bytes voice = make_single_voice_dump(voices[i]);
    three.insert(three.end(), voice.begin(), voice.end());
  }
  write_file(dir / "three.syx", three);
  ASSERT_EQ(run_dx7sco(small, {"--html", "-d", "out", "../one.syx"}).status, 0);
  const Files earlier = list_tree(small);
  const RunResult run = run_dx7sco(small, {"--html", "-j", "3", "-d", "out", "../three.syx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(std::regex_match(
      run.output, std::regex("(Couldn't write out/three/patch0\\dALG\\d\\d\\.ogg\n)+")))
      << run.output;
  // A render that Csound could not write says so once for all; the step
  // after a render, for its voice.
  EXPECT_TRUE(std::regex_match(
      run.errors, std::regex("(dx7sco: out/three: the disk is full: the sound does not fit\n|"
                             "dx7sco: \\.\\./three\\.syx: voice \\d: .*\n)+")))
      << run.errors;
  EXPECT_EQ(list_tree(small), earlier);
}

}  // namespace
