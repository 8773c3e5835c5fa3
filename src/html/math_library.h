// The C library's mathematics (libm), opened with dlopen when pages are
// written (FFTW has loaded it already), so that no other run loads it: the
// pictures of the pages are all of the converter that needs it.
#pragma once

// The functions the pictures call, with math.h's signatures.
struct MathLibrary {
  double (*cos)(double x);
  double (*pow)(double base, double exponent);
  double (*log10)(double x);
  double (*log2)(double x);
  long (*lround)(double x);
};

// Opens the library the first time it is called: libm.so.6. Returns
// nullptr when it cannot be opened or lacks one of the functions;
// math_library_failure() then says why.
const MathLibrary* math_library();

// After math_library() failed: why ("cannot open shared object file: No
// such file or directory", "it has no function ...").
const char* math_library_failure();
