/* io_floor BANK NAME:SIZE...
 * io_floor -m MANIFEST
 * The least a converter can do, in plain C so that nothing but libc is
 * loaded. The first form converts BANK into the current folder: read the
 * bank to its end; for each NAME, create the temporary file NAME.tmp in the
 * same folder (O_CREAT | O_EXCL, mode 0666) and write SIZE bytes to it with
 * one write, then close it; once all are closed, rename each over NAME.
 * The second form does the same for many banks in one process, as a
 * collection is converted: each line of MANIFEST is
 *   BANK<TAB>FOLDER<TAB>NAME:SIZE<TAB>NAME:SIZE...
 * and for each line, after reading BANK, FOLDER is made (mkdir, mode 0777;
 * it may exist already) and the files are written and renamed inside it.
 * Nothing is formatted. The benchmarks compare dx7sco with it. */
#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
  kMaxBank = 1 << 20,     /* bytes read from the bank at most: 1 MiB */
  kMaxScore = 1 << 16,    /* bytes of one file at most */
  kMaxFiles = 64,         /* NAME:SIZE per bank at most */
  kMaxName = 4096,        /* bytes of FOLDER/NAME.tmp and its terminator */
  kMaxManifest = 1 << 24, /* bytes of a manifest at most: 16 MiB */
  kFolderMode = 0777,     /* less the umask, as dx7sco makes folders */
  kFileMode = 0666        /* less the umask, as for any new file */
};

static char bank[kMaxBank];
static char text[kMaxScore]; /* the bytes written: zeros, never formatted */
static char temporary[kMaxFiles][kMaxName];
static char target[kMaxName];
static char manifest[kMaxManifest + 1]; /* one more, to tell one too large */

static int fail(const char* what) {
  perror(what);
  return 1;
}

static int usage(void) {
  (void)fputs("usage: io_floor BANK NAME:SIZE...\n       io_floor -m MANIFEST\n", stderr);
  return 2;
}

/* Reads the file at `path` into `buffer` until its end or until `capacity`
 * bytes; `got` is how many. */
static int read_file(const char* path, char* buffer, size_t capacity, size_t* got) {
  const int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(path);
  *got = 0;
  for (ssize_t n; *got < capacity && (n = read(in, buffer + *got, capacity - *got)) != 0;) {
    if (n < 0) return fail(path);
    *got += (size_t)n;
  }
  if (close(in) != 0) return fail(path);
  return 0;
}

/* Writes the `count` files NAME:SIZE of `scores` into `folder` (NULL for the
 * current one) through temporary files, then renames them. */
static int write_files(const char* folder, char** scores, int count) {
  const size_t prefix = folder == NULL ? 0 : strlen(folder) + 1; /* FOLDER/ */
  for (int i = 0; i < count; ++i) {
    char* name = scores[i];
    char* colon = strrchr(name, ':');
    if (colon == NULL) return usage();
    *colon = '\0';
    char* end = NULL;
    errno = 0;
    const unsigned long size = strtoul(colon + 1, &end, 10);
    const size_t length = strlen(name);
    if (errno != 0 || end == colon + 1 || *end != '\0' || size > sizeof text ||
        prefix + length + sizeof ".tmp" > kMaxName) {
      return usage();
    }
    if (folder != NULL) {
      memcpy(temporary[i], folder, prefix - 1);
      temporary[i][prefix - 1] = '/';
    }
    memcpy(temporary[i] + prefix, name, length);
    memcpy(temporary[i] + prefix + length, ".tmp", sizeof ".tmp");
    const int out = open(temporary[i], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (out < 0) return fail(temporary[i]);
    if (write(out, text, size) != (ssize_t)size || close(out) != 0) return fail(temporary[i]);
  }
  for (int i = 0; i < count; ++i) {
    /* The file's own name is its temporary one without ".tmp". */
    const size_t length = strlen(temporary[i]) - (sizeof ".tmp" - 1);
    memcpy(target, temporary[i], length);
    target[length] = '\0';
    if (rename(temporary[i], target) != 0) return fail(target);
  }
  return 0;
}

/* One line of a manifest, its line feed already cut: one bank. */
static int convert_line(char* line) {
  char* fields[2 + kMaxFiles];
  int count = 0;
  for (char* field = line;; ++count) {
    if (count == 2 + kMaxFiles) return usage();
    fields[count] = field;
    char* tab = strchr(field, '\t');
    if (tab == NULL) break;
    *tab = '\0';
    field = tab + 1;
  }
  ++count; /* the last field */
  if (count < 2) return usage();
  size_t got = 0;
  if (read_file(fields[0], bank, sizeof bank, &got) != 0) return 1;
  if (mkdir(fields[1], kFolderMode) != 0 && errno != EEXIST) return fail(fields[1]);
  return write_files(fields[1], fields + 2, count - 2);
}

static int convert_manifest(const char* path) {
  size_t got = 0;
  if (read_file(path, manifest, sizeof manifest, &got) != 0) return 1;
  if (got > kMaxManifest) {
    (void)fprintf(stderr, "%s: larger than %d bytes\n", path, kMaxManifest);
    return 2;
  }
  manifest[got] = '\0';
  for (char* line = manifest; *line != '\0';) {
    char* feed = strchr(line, '\n');
    char* next = feed == NULL ? line + strlen(line) : feed + 1;
    if (feed != NULL) *feed = '\0';
    if (*line != '\0') {
      const int status = convert_line(line);
      if (status != 0) return status;
    }
    line = next;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "-m") == 0) return convert_manifest(argv[2]);
  if (argc < 2 || argc - 2 > kMaxFiles) return usage();
  size_t got = 0;
  if (read_file(argv[1], bank, sizeof bank, &got) != 0) return 1;
  return write_files(NULL, argv + 2, argc - 2);
}
