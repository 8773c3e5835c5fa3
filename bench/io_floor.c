/* io_floor BANK NAME:SIZE...
 * The least a converter of BANK can do, in plain C so that nothing but libc
 * is loaded: read the bank to its end; for each NAME, create the temporary
 * file NAME.tmp in the same folder (O_CREAT | O_EXCL, mode 0666) and write
 * SIZE bytes to it with one write, then close it; once all are closed,
 * rename each over NAME. Nothing is formatted. The benchmark compares dx7sco
 * with it. */
#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum {
  kMaxBank = 1 << 20,  /* bytes read from the bank at most: 1 MiB */
  kMaxScore = 1 << 16, /* bytes of one file at most */
  kMaxFiles = 64,      /* NAME:SIZE arguments at most */
  kMaxName = 256       /* bytes of NAME.tmp and its terminator */
};

static char bank[kMaxBank];
static char text[kMaxScore]; /* the bytes written: zeros, never formatted */
static char temporary[kMaxFiles][kMaxName];

static int fail(const char* what) {
  perror(what);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc - 2 > kMaxFiles) {
    fputs("usage: io_floor BANK NAME:SIZE...\n", stderr);
    return 2;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(argv[1]);
  size_t got = 0;
  for (ssize_t n; got < sizeof bank && (n = read(in, bank + got, sizeof bank - got)) != 0;) {
    if (n < 0) return fail(argv[1]);
    got += (size_t)n;
  }
  if (close(in) != 0) return fail(argv[1]);

  const int files = argc - 2;
  for (int i = 0; i < files; ++i) {
    char* name = argv[i + 2];
    char* colon = strrchr(name, ':');
    if (colon == NULL) return 2;
    *colon = '\0';
    const size_t size = strtoul(colon + 1, NULL, 10);
    const size_t length = strlen(name);
    if (size > sizeof text || length + sizeof ".tmp" > kMaxName) return 2;
    memcpy(temporary[i], name, length);
    memcpy(temporary[i] + length, ".tmp", sizeof ".tmp");
    const int out = open(temporary[i], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) return fail(temporary[i]);
    if (write(out, text, size) != (ssize_t)size || close(out) != 0) return fail(temporary[i]);
  }
  for (int i = 0; i < files; ++i) {
    if (rename(temporary[i], argv[i + 2]) != 0) return fail(argv[i + 2]);
  }
  return 0;
}
