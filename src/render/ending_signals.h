// The signals whose default action ends the process, that a user, a timer
// or the system sends to stop a run. A run holds them back from its start
// to its end, in every thread, so that none ends it halfway through a
// step: the main thread looks for one where it can stop (before it renames
// a bank's files, while it waits), then removes what it had begun to write
// and the folders it made, as on any failure, and ends by the same signal.
// Not here: the signals of a fault of the process itself (SIGSEGV and the
// like); SIGPIPE and SIGXFSZ, which a write raises and whose failure the
// run reports as a write's (the tests ignore SIGXFSZ to see it); and the
// real-time signals, whose numbers are not constants.
#pragma once

#include <csignal>

inline constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT,   SIGALRM,
                                         SIGUSR1, SIGUSR2,   SIGPROF, SIGVTALRM, SIGXCPU,
                                         SIGPOLL, SIGSTKFLT, SIGPWR};

// What follows is called on the run's main thread alone, the one that
// cleans up (render_all, which calls take_ending_signal, waits there too).

// The ending signals as a set.
sigset_t ending_signal_set();

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file-size limit
// shows as a failed write and the status stays the tool's own.
void ignore_write_signals();

// Holds the ending signals back in the calling thread and in every thread
// it starts from now on; call it before any other thread is started.
void hold_ending_signals();

// The number of an ending signal that has come since hold_ending_signals,
// or 0 when none has (or they are not held). Looks at the signals waiting
// (one system call) until one has come, and from then on returns it
// without looking.
int look_for_ending_signal();

// The ending signal found so far (by look_for_ending_signal, or taken by
// a watch of its own and told with take_ending_signal), 0 when none: no
// system call.
int ending_signal_found();

// Tells that `signal_number` came and was taken from the signals waiting
// (read from a signalfd), for the run to end by it.
void take_ending_signal(int signal_number);

// A signalfd, opened the first time it is asked for and open for the run,
// that is readable when an ending signal waits; -1 when none can be had.
// For a wait that must end when one comes (poll it beside what it waits
// for; look_for_ending_signal then finds the signal).
int ending_signal_fd();

// Ends the process by `signal_number` as an unhandled signal would,
// whatever the action it was started with: a shell sees the signal.
[[noreturn]] void end_by(int signal_number);
