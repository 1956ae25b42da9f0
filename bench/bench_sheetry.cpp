// A saved project drawing of n engineering shapes on 20 pages opened in a
// running session (the system started on a project made from the default
// project): its model built by the queue run of the drawing-opened command
// (IDs, category layers, stored associations, tags), then closed again.
// The drawing repeats the unit of five shapes of SheetrySession; 10,000
// shapes store 4,000 associations.
//
// The floor, measured in the same run on a second host the system does not
// watch: the same file opened, every shape's data string parsed, the host
// writes the build must make (the shape data written back, the shape put on
// its category layer, its text set) and the same per-component reads
// through raw sqlite3 prepared statements.
//
// Counters: open plus build over the floor at 10,000 shapes (ratio_10k;
// target 1.25 or less); the build at 20,000 shapes over 10,000 and at
// 40,000 over 20,000 (linearity_build, linearity_build_40k) and the close
// likewise (linearity_close, linearity_close_40k), on the clock (linear:
// 2.1 or less); the cpu_ counters are the same from the process's CPU time.
//
// The memory a modelled project holds: a project of 10,000 components on
// 20 drawings, and of 20,000 on 40, each made and then opened with every
// drawing's model built in a fresh process (sheetry_memory_probe), whose
// peak resident size the kernel keeps for it; kb_per_component is
// that peak over the components (target 48 or less at both sizes, not
// growing with the size).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "SheetrySession.h"
#include "Stopwatch.h"

namespace {

using bench::Seconds;
using bench::SheetrySession;

constexpr int kSmall = 10000;
constexpr int kLarge = 2 * kSmall;
constexpr int kLargest = 4 * kSmall;

SheetrySession& TheSession() {
  static SheetrySession session;
  return session;
}

// One drawing's open with its model build, and its close, on their own.
void BM_OpenAndClose(benchmark::State& state) {
  SheetrySession& session = TheSession();
  const int shapes = static_cast<int>(state.range(0));
  const std::string path = session.DrawingOf(shapes);
  Seconds open, close;
  for (auto _ : state) {
    session.OpenAndClose(path, shapes, open, close);
    state.SetIterationTime(open.wall + close.wall);
  }
  state.counters["ms_build"] = open.wall * 1e3;
  state.counters["ms_close"] = close.wall * 1e3;
}
BENCHMARK(BM_OpenAndClose)->Arg(kSmall)->Arg(kLarge)->Arg(kLargest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures the model build is held to, measured in one run; each is the
// best of the iterations, the one least disturbed by the machine's other
// work. The sizes take turns in each iteration, so that a busy spell of the
// machine does not fall on one of them only. The targets are on the clock;
// the same figures from CPU time (cpu_*) tell growth in work from waits on
// a busy machine.
void BM_Ratios(benchmark::State& state) {
  SheetrySession& session = TheSession();
  const std::vector<int> sizes{kSmall, kLarge, kLargest};
  std::vector<std::string> paths;
  for (const int shapes : sizes) paths.push_back(session.DrawingOf(shapes));
  std::vector<Seconds> open(sizes.size()), close(sizes.size());
  Seconds floor10k;
  for (auto _ : state) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      Seconds opened, closed;
      session.OpenAndClose(paths[i], sizes[i], opened, closed);
      open[i].KeepLeast(opened);
      close[i].KeepLeast(closed);
      if (i == 0) floor10k.KeepLeast(session.Floor(paths[i]));
    }
    state.SetIterationTime(open.front().wall);
  }
  for (const bool cpu : {false, true}) {
    const std::string prefix = cpu ? "cpu_" : "";
    const auto of = [cpu](const Seconds& seconds) { return cpu ? seconds.cpu : seconds.wall; };
    if (!cpu) {
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string size = std::to_string(sizes[i] / 1000) + "k";
        state.counters["ms_build_" + size] = of(open[i]) * 1e3;
        state.counters["ms_close_" + size] = of(close[i]) * 1e3;
      }
      state.counters["ms_floor_10k"] = of(floor10k) * 1e3;
    }
    state.counters[prefix + "ratio_10k"] = of(open[0]) / of(floor10k);
    state.counters[prefix + "linearity_build"] = of(open[1]) / of(open[0]);
    state.counters[prefix + "linearity_build_40k"] = of(open[2]) / of(open[1]);
    state.counters[prefix + "linearity_close"] = of(close[1]) / of(close[0]);
    state.counters[prefix + "linearity_close_40k"] = of(close[2]) / of(close[1]);
  }
}
BENCHMARK(BM_Ratios)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peak resident size of a fresh process that makes a project of this
// many components and opens every drawing of it with its model built, as
// the kernel tells it for that program's own memory (its VmHWM, which,
// unlike the maximum resident set of wait4, does not count this process's
// memory at the moment the child was started).
long PeakKilobytesOf(int components) {
  const std::string command = std::string(SHEETRY_MEMORY_PROBE) + " " + std::to_string(components);
  FILE* probe = popen(command.c_str(), "r");
  if (!probe) throw std::runtime_error("cannot start " + command);
  long kilobytes = 0;
  if (std::fscanf(probe, "%ld", &kilobytes) != 1) kilobytes = 0;
  if (pclose(probe) != 0 || kilobytes <= 0)
    throw std::runtime_error("the memory probe of " + std::to_string(components) + " components failed");
  return kilobytes;
}

// Kilobytes of peak resident size per component, at 10,000 components on
// 20 drawings and 20,000 on 40; each the least of the iterations.
void BM_Memory(benchmark::State& state) {
  const std::vector<int> sizes{kSmall, kLarge};
  std::vector<long> peak(sizes.size(), 0);
  for (auto _ : state)
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const long kilobytes = PeakKilobytesOf(sizes[i]);
      peak[i] = peak[i] == 0 ? kilobytes : std::min(peak[i], kilobytes);
    }
  double most = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::string size = std::to_string(sizes[i] / 1000) + "k";
    const double perComponent = static_cast<double>(peak[i]) / sizes[i];
    state.counters["mb_peak_" + size] = static_cast<double>(peak[i]) / 1024;
    state.counters["kb_per_component_" + size] = perComponent;
    most = std::max(most, perComponent);
  }
  state.counters["kb_per_component"] = most;
  state.counters["memory_growth"] = static_cast<double>(peak[1]) / peak[0] * sizes[0] / sizes[1];
}
BENCHMARK(BM_Memory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
