// The two figures a step is held to, measured in one run: its time over a
// floor's (the same work done the plainest way) at n items, and its time at
// 2n over its time at n. Each is the best of several runs, the least
// disturbed by the machine's other work, on the clock and of the process's
// CPU time.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "Stopwatch.h"

namespace bench {

struct Ratios {
  Seconds step, floor, twice;  // the step and its floor at n, the step at 2n

  // Runs `step` and the session's Floor three times on a Session of n
  // items, then `step` three times on one of 2n, once per iteration of the
  // state: the sizes take turns, so that a busy spell of the machine does
  // not fall on one of them only.
  template <class Session, class Step>
  static Ratios Measure(benchmark::State& state, int n, Step step) {
    Ratios ratios;
    for (auto _ : state) {
      {
        Session session(n);
        for (int i = 0; i < 3; ++i) {
          ratios.step.KeepLeast(step(session));
          ratios.floor.KeepLeast(session.Floor());
        }
      }
      Session session(2 * n);
      for (int i = 0; i < 3; ++i) ratios.twice.KeepLeast(step(session));
    }
    return ratios;
  }

  // The counters ms_<what>_<size>, ms_floor_<size>, <ratio> and <linearity>,
  // and the same of CPU time with "cpu_" before them.
  void Report(benchmark::State& state, const std::string& what, const std::string& size,
              const std::string& ratio, const std::string& linearity = "linearity") const {
    for (const bool cpu : {false, true}) {
      const std::string prefix = cpu ? "cpu_" : "";
      const auto of = [cpu](const Seconds& seconds) { return cpu ? seconds.cpu : seconds.wall; };
      state.counters[prefix + "ms_" + what + "_" + size] = of(step) * 1e3;
      state.counters[prefix + "ms_floor_" + size] = of(floor) * 1e3;
      state.counters[prefix + ratio] = of(step) / of(floor);
      state.counters[prefix + linearity] = of(twice) / of(step);
    }
  }
};

}  // namespace bench
