#include "render/ending_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

constexpr int kSignalledStatus = 128;  // what a shell shows for a signal, less its number

bool held = false;
int found = 0;             // the ending signal that has come, 0 before one has
int watched_signals = -1;  // ending_signal_fd's, once opened

}  // namespace

sigset_t ending_signal_set() {
  sigset_t set;
  (void)sigemptyset(&set);
  for (const int s : kEndingSignals) (void)sigaddset(&set, s);  // valid numbers: cannot fail
  return set;
}

void ignore_write_signals() {
  // These calls cannot fail for valid signal numbers.
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

void hold_ending_signals() {
  const sigset_t set = ending_signal_set();
  (void)pthread_sigmask(SIG_BLOCK, &set, nullptr);  // fails only for a bad argument
  held = true;
}

int look_for_ending_signal() {
  if (found != 0 || !held) return found;
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return 0;
  for (const int s : kEndingSignals) {
    if (sigismember(&waiting, s) == 1) {
      found = s;
      break;
    }
  }
  return found;
}

int ending_signal_found() {
  return found;
}

void take_ending_signal(int signal_number) {
  if (found == 0) found = signal_number;
}

int ending_signal_fd() {
  if (watched_signals < 0) {
    const sigset_t set = ending_signal_set();
    // Not read here: the signal stays waiting for look_for_ending_signal.
    watched_signals = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  return watched_signals;
}

void end_by(int signal_number) {
  (void)std::signal(signal_number, SIG_DFL);
  sigset_t set;
  (void)sigemptyset(&set);
  (void)sigaddset(&set, signal_number);
  // Let through, a signal that waits ends the process before this returns.
  (void)pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  // One that a signalfd took waits no more: it is sent again.
  (void)std::raise(signal_number);
  // Should it not end the process, the run still ends with the status a
  // shell would show.
  _exit(kSignalledStatus + signal_number);
}
