#include "render/render_need.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "render/csound_messages.h"

namespace {

// Periods between two looks at the memory taken. A render takes more as
// its notes come (a voice's test phrase took 23 MB in its first 3 s, 55 MB
// by its end): it is measured whole.
constexpr int kSampleEvery = 50;

struct Probe {
  const CsoundLibrary* csound;
  const std::string* document;
  const std::string* midi_file;
};

void keep_peak(MemoryUsed& peak) {
  const MemoryUsed now = memory_used();
  peak.address_space = std::max(peak.address_space, now.address_space);
  peak.data = std::max(peak.data, now.data);
}

// In the child: performs the document to its end with no sound output,
// keeping the peaks of memory taken in `peak`.
bool probe_render(void* context, MemoryUsed& peak) {
  const Probe& probe = *static_cast<const Probe*>(context);
  const CsoundLibrary& csound = *probe.csound;
  peak = memory_used();
  CsoundMessages messages;  // said to no one: the render that counts says it again
  CSOUND_* instance = csound.create(&messages);
  if (instance == nullptr) return false;
  bool ok = csound.compile_csd_text(instance, probe.document->c_str()) == 0;
  if (ok && !probe.midi_file->empty()) {
    const std::string midi = "--midifile=" + *probe.midi_file;
    ok = csound.set_option(instance, midi.c_str()) == 0;
  }
  ok = ok && csound.set_option(instance, "--nosound") == 0 && csound.start(instance) == 0;
  for (int period = 0; ok; ++period) {
    if (period % kSampleEvery == 0) keep_peak(peak);
    if (csound.perform_ksmps(instance) != 0) break;  // the score's end, or an error
  }
  keep_peak(peak);
  (void)csound.cleanup(instance);
  csound.destroy(instance);
  return ok;
}

bool write_all(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool memory_is_limited() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}

MemoryUsed memory_used() {
  MemoryUsed used;
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return used;
  char text[128] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  (void)close(fd);  // only read: nothing is lost
  if (n <= 0) return used;
  const long page_size = sysconf(_SC_PAGESIZE);
  const std::uint64_t page = page_size > 0 ? static_cast<std::uint64_t>(page_size) : 4096;
  // size resident shared text lib data dirty, in pages
  std::uint64_t fields[6] = {};
  char* at = text;
  std::generate(std::begin(fields), std::end(fields), [&at] { return std::strtoull(at, &at, 10); });
  used.address_space = fields[0] * page;
  used.data = fields[5] * page;
  return used;
}

bool survives_in_child(bool (*try_it)(void* context, MemoryUsed& measured), void* context,
                       MemoryUsed& measured) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    (void)close(pipe_fds[0]);
    (void)close(pipe_fds[1]);
    return false;
  }
  if (child == 0) {
    (void)close(pipe_fds[0]);
    MemoryUsed found;
    const bool ok = try_it(context, found) && write_all(pipe_fds[1], &found, sizeof found);
    _exit(ok ? 0 : 1);  // no exit handlers, no buffers of the parent's flushed twice
  }
  (void)close(pipe_fds[1]);
  MemoryUsed found;
  std::size_t got = 0;
  while (got < sizeof found) {
    const ssize_t n = read(pipe_fds[0], reinterpret_cast<char*>(&found) + got, sizeof found - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  (void)close(pipe_fds[0]);  // only read: nothing is lost
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != sizeof found) return false;
  measured = found;
  return true;
}

bool measure_render(const CsoundLibrary& csound, const std::string& document,
                    const std::string& midi_file, MemoryUsed& need) {
  const MemoryUsed before = memory_used();
  Probe probe{&csound, &document, &midi_file};
  MemoryUsed peak;
  if (!survives_in_child(probe_render, &probe, peak)) return false;
  need.address_space =
      peak.address_space > before.address_space ? peak.address_space - before.address_space : 0;
  need.data = peak.data > before.data ? peak.data - before.data : 0;
  return true;
}
