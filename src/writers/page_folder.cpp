#include "writers/page_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <system_error>
#include <tuple>
#include <utility>

#include "html/bank_manifest.h"
#include "render/ending_signals.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPage = "index.html";  // a bank's page, beside its manifest

// The bank whose manifest is `file`, its page `page`, added with its
// voices; nothing when either cannot be read.
void read_bank(const fs::path& file, const std::string& page, std::vector<BankEntry>& banks,
               std::vector<VoiceEntry>& voices) {
  std::string text;
  if (!read_whole(AT_FDCWD, file.string(), text)) return;
  if (access((file.parent_path() / kPage).c_str(), R_OK) != 0) return;
  BankEntry bank{};
  if (!read_bank_manifest(text, banks.size(), bank, voices)) return;
  bank.page = page;
  banks.push_back(std::move(bank));
}

}  // namespace

bool read_whole(int folder, const std::string& name, std::string& text) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char buffer[65536];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  (void)close(fd);  // only read
  return got == 0;
}

void read_collection(const std::string& given, std::vector<BankEntry>& banks,
                     std::vector<VoiceEntry>& voices) {
  std::vector<BankEntry> found;
  std::vector<VoiceEntry> found_voices;
  const fs::path top = given.empty() ? fs::path(".") : fs::path(given);
  std::error_code error;
  fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(top);
    if (relative.filename() != kBankManifest || !relative.has_parent_path()) continue;
    read_bank(it->path(), (relative.parent_path() / kPage).string(), found, found_voices);
  }
  // In the order they came, each bank's voices together.
  std::vector<std::size_t> order(found.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&found](std::size_t a, std::size_t b) {
    return std::tie(found[a].added, found[a].page) < std::tie(found[b].added, found[b].page);
  });
  std::vector<std::vector<VoiceEntry>> of_bank(found.size());
  for (VoiceEntry& voice : found_voices) of_bank[voice.bank].push_back(std::move(voice));
  for (const std::size_t bank : order) {
    for (VoiceEntry& voice : of_bank[bank]) {
      voice.bank = banks.size();
      voices.push_back(std::move(voice));
    }
    banks.push_back(std::move(found[bank]));
  }
}

void mark_duplicates(std::vector<VoiceEntry>& voices) {
  std::map<std::uint64_t, std::size_t> first_of_hash;
  std::map<std::uint64_t, std::size_t> first_of_samples;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    VoiceEntry& voice = voices[i];
    const auto hash = first_of_hash.emplace(voice.hash, i);
    voice.same_as = hash.second ? VoiceEntry::kUnique : hash.first->second;
    const auto samples = first_of_samples.emplace(voice.samples_hash, i);
    voice.sounds_as = samples.second ? VoiceEntry::kUnique : samples.first->second;
  }
}

CollectionLock::CollectionLock(int folder)
    : fd_(openat(folder, kCollectionLock, O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  // The run holds the ending signals back, so a wait in flock would not end
  // when one comes: the lock is tried, and while another run holds it,
  // tried again each time the wait for a signal times out.
  constexpr int kRetry = 10;  // ms between tries
  while (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    pollfd signalled = {ending_signal_fd(), POLLIN, 0};
    stopped_ = poll(&signalled, 1, kRetry) > 0 && look_for_ending_signal() != 0;
    if (stopped_) break;
  }
}

CollectionLock::~CollectionLock() {
  if (fd_ >= 0) (void)close(fd_);  // closing releases the lock; the file holds nothing
}
