// The signals whose default action ends the process, that a user, a timer
// or the system sends to stop a run: the run removes what it had begun to
// write and the folders it made, then ends by the same signal. Not here:
// the signals of a fault of the process itself (SIGSEGV and the like);
// SIGPIPE and SIGXFSZ, which a write raises and whose failure the run
// reports as a write's (the tests ignore SIGXFSZ to see it); and the
// real-time signals, whose numbers are not constants.
#pragma once

#include <csignal>

inline constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT,   SIGALRM,
                                         SIGUSR1, SIGUSR2,   SIGPROF, SIGVTALRM, SIGXCPU,
                                         SIGPOLL, SIGSTKFLT, SIGPWR};
