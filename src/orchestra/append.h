// Appending formatted lines to the text of an orchestra.
#pragma once

#include <string>

// Appends text formatted by the printf rules, however long: lines that
// carry a bank's names grow with them.
__attribute__((format(printf, 2, 3))) void appendf(std::string& out, const char* format, ...);
