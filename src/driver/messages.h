// Where the tool's messages of failure go: one line each on standard
// output, as the tool has always printed them; with --list, whose listing
// fills standard output, on standard error after "dx7sco: ", as every
// message of the tool on standard error begins.
#pragma once

// From now on, failures go to standard error.
void report_failures_on_standard_error();

// Prints one failure, a line of `format` and what follows as printf does.
void report_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
