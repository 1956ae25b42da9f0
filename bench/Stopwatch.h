// Seconds on the clock and of the process's CPU time, as the benchmarks
// measure a step: the system runs on one thread, so on a machine shared
// with other work the CPU time shows the work done, the clock what a user
// waits.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>

namespace bench {

struct Seconds {
  double wall = 1e300, cpu = 1e300;
  // Keeps the least of each, the run least disturbed by the machine's other work.
  void KeepLeast(const Seconds& other) {
    wall = std::min(wall, other.wall);
    cpu = std::min(cpu, other.cpu);
  }
};

inline double CpuNow() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Started when made; Elapsed tells the seconds since.
class Stopwatch {
 public:
  Seconds Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
            CpuNow() - cpu_};
  }

 private:
  std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
  double cpu_ = CpuNow();
};

}  // namespace bench
