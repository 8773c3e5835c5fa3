#include "driver/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "bank/sysex.h"

namespace {

// One slot for every voice the largest accepted file can hold.
char names[kMaxVoicesPerFile][kTempNameSize];
volatile std::sig_atomic_t folder = AT_FDCWD;
volatile std::sig_atomic_t first_armed = 0;
volatile std::sig_atomic_t armed_count = 0;

constexpr int kRemovingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: unlinkat, signal, raise.
extern "C" void remove_and_end(int signal_number) {
  for (std::sig_atomic_t i = first_armed; i < armed_count; ++i) {
    (void)unlinkat(folder, names[i], 0);  // nothing can be reported from here
  }
  (void)std::signal(signal_number, SIG_DFL);
  // Blocked while this handler runs; delivered, and fatal, when it returns.
  (void)std::raise(signal_number);
}

}  // namespace

void install_signal_handlers() {
  // These calls cannot fail for valid signal numbers.
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = remove_and_end;
  (void)sigemptyset(&action.sa_mask);
  for (const int s : kRemovingSignals) (void)sigaddset(&action.sa_mask, s);
  for (const int s : kRemovingSignals) (void)sigaction(s, &action, nullptr);
}

namespace temp_files {

void reset(int dir) {
  armed_count = 0;
  first_armed = 0;
  folder = dir;
}

char* name(std::size_t slot) {
  return names[slot];
}

void arm(std::size_t count) {
  armed_count = static_cast<std::sig_atomic_t>(count);
}

void disarm_before(std::size_t first) {
  first_armed = static_cast<std::sig_atomic_t>(first);
}

}  // namespace temp_files
