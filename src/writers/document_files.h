// --csd: a complete Csound document per voice, patch01ALG05.csd and on,
// each rendering into the WAV file of its name.
#pragma once

#include "bank/sysex.h"
#include "writers/destination.h"

// Writes the document of every voice of `scan` into `folder` (AT_FDCWD or
// an open folder), all of them or none; says why when it fails. Every
// voice's algorithm must have an orchestra.
bool write_document_files(const FileScan& scan, const Destination& to, int folder);
