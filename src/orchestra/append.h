// Appending formatted lines to the text of an orchestra.
#pragma once

#include <string>

// Appends text formatted by the printf rules; a line longer than 255
// characters is a mistake in the caller and throws std::logic_error.
__attribute__((format(printf, 2, 3))) void appendf(std::string& out, const char* format, ...);
