// Running the built converter in a directory of its own, and the files it
// leaves there.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// The scores' tempo statement, "t 0 20": 20 beats a minute.
constexpr double kSecondsPerBeat = 3.0;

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
// ending it with SIGALRM (status 142) if it runs for five minutes,
// collecting its standard output and its error stream, the two merged into
// `output` with `with_errors`.
RunResult run_program(const std::string& dir, const std::vector<std::string>& argv,
                      bool with_errors = false, rlim_t file_size_limit = RLIM_INFINITY);

// Starts the converter in `dir` with `args` without waiting for it; the
// process id, or -1 when it cannot be started.
pid_t start_dx7sco(const std::string& dir, std::initializer_list<const char*> args);

// Waits for the process `pid` and returns its waitpid status.
int wait_for(pid_t pid);

// Runs the converter in `dir` with `args`, its file size limited to
// `file_size_limit` bytes with SIGXFSZ ignored.
RunResult run_dx7sco(const std::string& dir, const std::vector<std::string>& args,
                     rlim_t file_size_limit = RLIM_INFINITY);

// The scores that converting `bank` alone gives, by file name.
std::map<std::string, std::string> scores_of(const std::vector<unsigned char>& bank);

void write_file(const std::string& path, const std::vector<unsigned char>& bytes);
std::string read_file(const std::string& path);

// Every entry of `dir` by name, with the contents of regular files,
// "<dir>" for directories and "<fifo>" for FIFOs.
std::map<std::string, std::string> list_dir(const std::string& dir);

// Every file below `dir`, by its path relative to `dir`, with its contents;
// empty folders as "<dir>".
std::map<std::string, std::string> list_tree(const std::string& dir);

// The name of the score of voice `number` (1..) on `algorithm` (1..32), the
// voice numbers of its file taking `width` digits: patch01ALG05.sco.
std::string score_file(std::size_t number, unsigned algorithm, int width = 2);

// Calls `job(i)` for every i from 0 to count - 1, as many at once as the
// machine has processors (and no more than `count`), and returns once every
// call has returned. The jobs run Csound, so they are what fills the cores.
void side_by_side(std::size_t count, const std::function<void(std::size_t)>& job);

// The lines of a Csound log that report an error, a warning or values out
// of range (a count of none is not a complaint).
std::vector<std::string> complaints_in(const std::string& log);
