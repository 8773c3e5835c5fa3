// FFTW's double-precision library (libfftw3), opened with dlopen when pages
// are written, so that no other run loads it.
#pragma once

struct fftw_plan_s;  // a plan, as fftw3.h names it

// The functions a spectrogram calls, with fftw3.h's signatures.
struct FftwLibrary {
  fftw_plan_s* (*plan_r2c)(int n, double* in, double (*out)[2], unsigned flags);
  void (*execute_r2c)(fftw_plan_s* plan, double* in, double (*out)[2]);
  void (*destroy_plan)(fftw_plan_s* plan);
};

// Opens the library the first time it is called: libfftw3.so.3. Returns
// nullptr when it cannot be opened or lacks one of the functions;
// fftw_library_failure() then says why.
const FftwLibrary* fftw_library();

// After fftw_library() failed: why ("cannot open shared object file: No
// such file or directory", "it has no function ...").
const char* fftw_library_failure();
