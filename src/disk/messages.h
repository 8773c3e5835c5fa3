// Where the tool's messages of failure go: one line each on standard
// output, as the tool has always printed them; with --list, whose listing
// fills standard output, on standard error after "dx7sco: ", as every
// message of the tool on standard error begins. What the system said of a
// failure follows it on standard error, whatever the run.
#pragma once

#include <string_view>

// From now on, failures go to standard error.
void report_failures_on_standard_error();

// Prints one failure, a line of `format` and what follows as printf does.
void report_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints why the failure just reported happened, on standard error:
// "dx7sco: NAME: REASON" and `more`, where NAME is `folder` then `name` and
// REASON the system's text for the errno value `error`.
void report_reason(std::string_view folder, std::string_view name, int error,
                   std::string_view more = {});
