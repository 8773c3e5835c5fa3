// The signals whose default action ends the process, that a user or a
// system sends to stop a run: the run removes what it had begun to write
// and the folders it made, then ends by the same signal.
#pragma once

#include <csignal>

inline constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                         SIGALRM, SIGUSR1, SIGUSR2};
