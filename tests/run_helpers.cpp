#include "run_helpers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A run this long has hung: the longest render, a feedback loop in every
// voice's field at its maximum, takes a few seconds of a core, and a minute
// on a machine several times oversubscribed.
constexpr unsigned kRunTimeoutSeconds = 300;

// A run ended by SIGQUIT (or a crash) leaves no core file in the folder
// that the test then looks at.
void no_core_files() {
  const rlimit none{0, 0};
  (void)setrlimit(RLIMIT_CORE, &none);  // lowering a limit cannot fail
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/dx7sco-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

RunResult run_program(const std::string& dir, const std::vector<std::string>& args,
                      bool with_errors, rlim_t file_size_limit) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  // The error stream goes to an unlinked file, read once the program ends.
  FILE* errors = std::tmpfile();
  if (errors == nullptr) throw std::runtime_error("tmpfile failed");
  // Built before the fork: a child of a process with other threads may not
  // allocate, since another thread may hold the allocator's lock for ever
  // there (AddressSanitizer's, for one).
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(with_errors ? pipe_fds[1] : fileno(errors), STDERR_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // A program that hangs is ended by SIGALRM, which survives the exec.
    alarm(kRunTimeoutSeconds);
    no_core_files();
    if (file_size_limit != RLIM_INFINITY) {
      const rlimit limit{file_size_limit, file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
      std::signal(SIGXFSZ, SIG_IGN);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  RunResult result{-1, {}, {}};
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  const int status = wait_for(pid);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::rewind(errors);
  for (int c; (c = std::fgetc(errors)) != EOF;) result.errors.push_back(static_cast<char>(c));
  std::fclose(errors);
  return result;
}

pid_t start_dx7sco(const std::string& dir, std::initializer_list<const char*> args) {
  // Built before the fork, as in run_program.
  std::vector<char*> argv{const_cast<char*>(DX7SCO_BINARY)};
  for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    no_core_files();
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

RunResult run_dx7sco(const std::string& dir, const std::vector<std::string>& args,
                     rlim_t file_size_limit) {
  std::vector<std::string> argv{DX7SCO_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(dir, argv, false, file_size_limit);
}

std::map<std::string, std::string> scores_of(const std::vector<unsigned char>& bank) {
  TempDir dir;
  write_file(dir / "bank.syx", bank);
  const RunResult run = run_dx7sco(dir.path(), {"bank.syx"});
  if (run.status != 0) throw std::runtime_error("converting alone failed: " + run.output);
  std::map<std::string, std::string> files = list_dir(dir.path());
  files.erase("bank.syx");
  return files;
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> list_dir(const std::string& dir) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // A FIFO is never opened: a read would wait for a writer.
    entries[name] = entry.is_directory() ? "<dir>"
                    : entry.is_fifo()    ? "<fifo>"
                                         : read_file(entry.path().string());
  }
  return entries;
}

std::map<std::string, std::string> list_tree(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& [name, text] : list_dir(dir)) {
    if (text != "<dir>") {
      files[name] = text;
      continue;
    }
    const std::map<std::string, std::string> inner = list_tree(dir + "/" + name);
    if (inner.empty()) files[name] = "<dir>";
    for (const auto& [path, contents] : inner) files[name + "/" + path] = contents;
  }
  return files;
}

std::string score_file(std::size_t number, unsigned algorithm, int width) {
  char name[64];
  std::snprintf(name, sizeof name, "patch%0*zuALG%02u.sco", width, number, algorithm);
  return name;
}

namespace {

// True for a count of none: "overall samples out of range:        0", its
// digits perhaps among terminal escapes ("\x1b[m"), which are passed over.
bool none_out_of_range(const std::string& lower) {
  constexpr std::string_view kRange = "out of range:";
  const std::size_t at = lower.find(kRange);
  if (at == std::string::npos) return false;
  bool digits = false;
  for (std::size_t i = at + kRange.size(); i < lower.size(); ++i) {
    if (lower[i] == '\x1b') {
      while (i < lower.size() && lower[i] != 'm') ++i;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(lower[i])) == 0) continue;
    if (lower[i] != '0') return false;
    digits = true;
  }
  return digits;
}

}  // namespace

std::vector<std::string> complaints_in(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool error = lower.find("error") != std::string::npos &&
                       lower.find("0 errors in performance") == std::string::npos;
    const bool out_of_range =
        lower.find("out of range") != std::string::npos && !none_out_of_range(lower);
    if (error || lower.find("warning") != std::string::npos || out_of_range) {
      lines.push_back(line);
    }
  }
  return lines;
}

void side_by_side(std::size_t count, const std::function<void(std::size_t)>& job) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i; (i = next++) < count;) job(i);
  };
  const std::size_t width =
      std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < width; ++t) threads.emplace_back(worker);
  for (std::thread& thread : threads) thread.join();
}
