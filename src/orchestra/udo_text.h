// The text of dx7.udo, the opcodes every orchestra is built on, embedded in
// the library by the build.
#pragma once

extern const char* const kDx7UdoText;
