// Running the built converter in a directory of its own, and the files it
// leaves there.
#pragma once

#include <sys/resource.h>

#include <map>
#include <string>
#include <vector>

// A fresh directory under $TMPDIR (or /tmp), removed with its contents when
// the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int status;          // exit status, or 128 + signal number
  std::string output;  // everything written to standard output
  std::string errors;  // everything written to standard error, unless merged into output
};

// Runs `argv` (argv[0] a path, or a name looked up in PATH) in `dir`,
// ending it with SIGALRM (status 142) if it runs for a minute,
// collecting its standard output and its error stream, the two merged into
// `output` with `with_errors`.
RunResult run_program(const std::string& dir, const std::vector<std::string>& argv,
                      bool with_errors = false, rlim_t file_size_limit = RLIM_INFINITY);

// Runs the converter in `dir` with `args`, its file size limited to
// `file_size_limit` bytes with SIGXFSZ ignored.
RunResult run_dx7sco(const std::string& dir, const std::vector<std::string>& args,
                     rlim_t file_size_limit = RLIM_INFINITY);

// The scores that converting `bank` alone gives, by file name.
std::map<std::string, std::string> scores_of(const std::vector<unsigned char>& bank);

void write_file(const std::string& path, const std::vector<unsigned char>& bytes);
std::string read_file(const std::string& path);

// Every entry of `dir` by name, with the contents of regular files and
// "<dir>" for directories.
std::map<std::string, std::string> list_dir(const std::string& dir);

// Every file below `dir`, by its path relative to `dir`, with its contents;
// empty folders as "<dir>".
std::map<std::string, std::string> list_tree(const std::string& dir);
