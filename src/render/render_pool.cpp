#include "render/render_pool.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <thread>
#include <utility>

#include "render/ending_signals.h"
#include "render/progress_line.h"
#include "render/render_need.h"

namespace {

// What the workers share: the jobs, the next one to take, whether to stop,
// how many renders have ended and an eventfd that wakes the calling thread
// when one does; and the signalfd that the calling thread watches.
struct Work {
  const CsoundLibrary& csound;
  std::vector<RenderJob>& jobs;
  std::vector<std::size_t> order;  // of the jobs, the costliest first
  SampleFormat format;
  int ended_fd;
  int signals;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> ended{0};
};

void take_jobs(Work& work) {
  for (std::size_t i; (i = work.next.fetch_add(1)) < work.jobs.size();) {
    // A job taken after the stop keeps its outcome, kStopped.
    if (!work.stop.load()) {
      RenderJob& job = work.jobs[work.order[i]];
      try {
        job.render = render_document(work.csound, job.document, job.output, work.format, work.stop,
                                     job.midi_file);
        if (job.after != nullptr && !job.after(job, job.context) &&
            job.render.outcome == RenderOutcome::kRendered) {
          job.render.outcome = RenderOutcome::kFailed;
        }
      } catch (const std::bad_alloc&) {
        job.render.outcome = RenderOutcome::kFailed;
        job.render.out_of_memory = true;
      }
      if (job.render.outcome == RenderOutcome::kFailed) work.stop.store(true);
    }
    work.ended.fetch_add(1);
    // Adding 1 to an eventfd fails only when its count would pass 2^64 - 2.
    // A wake-up lost all the same (a write made to fail) costs the waiting
    // its timeout, after which it reads work.ended again.
    const std::uint64_t one = 1;
    [[maybe_unused]] const bool woken =
        write(work.ended_fd, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
  }
}

// Waits until every job has ended, showing how many have, and stops them all
// at the first signal. Returns the signal's number, or 0.
int wait_for_jobs(Work& work) {
  const std::size_t total = work.jobs.size();
  ProgressLine progress(total);
  int signal_number = 0;
  constexpr int kRecount = 250;  // ms: the longest a lost wake-up delays the count
  for (std::size_t ended = 0; ended < total;) {
    pollfd watched[] = {{work.ended_fd, POLLIN, 0}, {work.signals, POLLIN, 0}};
    if (poll(watched, 2, kRecount) < 0) {
      if (errno == EINTR) continue;
      // Nothing more can be watched: stop the renders and wait for them at
      // the join. Those stopped are not rendered, which the caller reports.
      work.stop.store(true);
      break;
    }
    if ((watched[1].revents & POLLIN) != 0) {
      signalfd_siginfo info{};
      if (read(work.signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (signal_number == 0) signal_number = static_cast<int>(info.ssi_signo);
        take_ending_signal(signal_number);  // taken from those waiting: the run ends by it
        work.stop.store(true);
      }
    }
    if ((watched[0].revents & POLLIN) != 0) {
      std::uint64_t wakes = 0;  // emptied; the count is work.ended's
      [[maybe_unused]] const ssize_t emptied = read(work.ended_fd, &wakes, sizeof wakes);
    }
    if (const std::size_t now = work.ended.load(); now != ended) {
      ended = now;
      progress.show(ended);
    }
  }
  return signal_number;
}

extern "C" void* worker(void* work) {
  take_jobs(*static_cast<Work*>(work));
  return nullptr;
}

// Starts up to `threads` workers and waits for them. A thread that cannot be
// started leaves its share to the others; when none can, the jobs stay
// unrendered. POSIX threads rather than std::thread: the converter then
// needs no more of the C++ runtime, whose exception support would add a
// library to every start-up.
int run_workers(Work& work, unsigned threads) {
  std::vector<pthread_t> workers(std::min<std::size_t>(threads, work.jobs.size()));
  std::size_t started = 0;
  while (started < workers.size() &&
         pthread_create(&workers[started], nullptr, worker, &work) == 0) {
    ++started;
  }
  if (started == 0) return 0;
  const int signal_number = wait_for_jobs(work);
  // Joining a thread of this process that nobody joined yet cannot fail.
  for (std::size_t i = 0; i < started; ++i) (void)pthread_join(workers[i], nullptr);
  return signal_number;
}

// Room a render keeps beyond what its measure found: another voice may
// take more than the one measured (half as much again), and each runs on a
// thread of its own, whose stack takes address space (RLIMIT_STACK, 8 MB
// here).
constexpr std::uint64_t kMoreLater = 2;  // the need is taken 1 + 1/kMoreLater times
constexpr std::uint64_t kThreadStack = 8ULL << 20;

// The limit `resource` sets (RLIMIT_AS or RLIMIT_DATA), or RLIM_INFINITY.
rlim_t limit_on(int resource) {
  rlimit limit{};
  return getrlimit(resource, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

// How many renders of `need` bytes fit below `limit` with `used` taken.
std::uint64_t fitting(rlim_t limit, std::uint64_t used, std::uint64_t need) {
  if (limit == RLIM_INFINITY) return UINT64_MAX;
  return (limit > used ? limit - used : 0) / std::max<std::uint64_t>(need, 1);
}

}  // namespace

unsigned renders_that_fit(unsigned wanted, const CsoundLibrary& csound, const RenderJob& sample) {
  const rlim_t address_space = limit_on(RLIMIT_AS);
  const rlim_t data = limit_on(RLIMIT_DATA);
  if (address_space == RLIM_INFINITY && data == RLIM_INFINITY) return wanted;
  // Each thread's allocations would otherwise reserve an arena of 64 MB
  // of address space; renders allocate as they start, one at a time, so
  // they lose nothing by sharing one.
  (void)mallopt(M_ARENA_MAX, 1);
  // What a render takes here, measured on the sample: its orchestra, its
  // notes, this machine's Csound and plugins. One that cannot render at
  // all in a child process would fail, or crash, here.
  MemoryUsed need;
  if (!measure_render(csound, sample.document, sample.midi_file, need)) return 0;
  need.address_space += need.address_space / kMoreLater + kThreadStack;
  need.data += need.data / kMoreLater;
  // Each limit against what it counts: the address space against all of
  // it, data against the data alone (the libraries' code is not data).
  const MemoryUsed used = memory_used();
  return static_cast<unsigned>(std::min<std::uint64_t>(
      {wanted, fitting(address_space, used.address_space, need.address_space),
       fitting(data, used.data, need.data)}));
}

unsigned available_cores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&cores));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

int render_all(const CsoundLibrary& csound, std::vector<RenderJob>& jobs, unsigned threads,
               SampleFormat format) {
  // Held back in every thread, workers included (they inherit the mask), so
  // that they reach this thread only through the signalfd. A run holds them
  // back already (hold_ending_signals).
  const sigset_t stopping = ending_signal_set();
  sigset_t before;
  (void)pthread_sigmask(SIG_BLOCK, &stopping, &before);  // fails only for a bad argument
  const int signals = signalfd(-1, &stopping, SFD_CLOEXEC);
  const int ended = eventfd(0, EFD_CLOEXEC);
  int signal_number = 0;
  if (signals >= 0 && ended >= 0) {
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&jobs](std::size_t a, std::size_t b) { return jobs[a].cost > jobs[b].cost; });
    Work work{csound, jobs, std::move(order), format, ended, signals};
    signal_number = run_workers(work, threads);
  }
  // Jobs left unrendered because no file descriptor or thread could be had
  // keep their outcome, kStopped, which the caller reports. Closing either
  // descriptor loses nothing.
  if (signals >= 0) (void)close(signals);
  if (ended >= 0) (void)close(ended);
  (void)pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return signal_number;
}
