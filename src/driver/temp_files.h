// The temporary files of the scores being written, and the signal handlers
// that remove them when a run is interrupted.
#pragma once

#include <cstddef>

// Room for a score's name, ".PID-K.tmp" and the terminator.
constexpr std::size_t kTempNameSize = 64;

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file-size limit
// shows as a failed write and the status stays the tool's own. SIGINT,
// SIGTERM and SIGHUP remove every temporary file registered below and then
// end the process by the same signal.
void install_signal_handlers();

// The registry of temporary files the signal handlers remove. One set at a
// time, all in one folder; slots are filled in order.
namespace temp_files {

// Empties the registry for files in `dir` (AT_FDCWD or an open folder).
void reset(int dir);

// The name in slot `slot`, to be filled before the slot is armed.
char* name(std::size_t slot);

// Slots [first, count) are removed by a signal. Arming a slot before its
// file is created leaves no moment at which an interrupted run could leave
// the file behind.
void arm(std::size_t count);
void disarm_before(std::size_t first);

}  // namespace temp_files
