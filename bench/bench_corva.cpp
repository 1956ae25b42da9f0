// The dispatcher's queues: sending commands of which half merge with one
// waiting for the same object, then running the queues, against a plain
// FIFO of the same entries. Merging keeps an index, so the cost per command
// must not grow with the number of commands waiting.
//
// The queues count their entries in 16 bits (at most 32,767 wait), so the
// commands are sent in rounds of 20,000 (10,000 entries after merging), each
// followed by a run of the queues, as the host's idle moments would run them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CorvaContext.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Tavlo/TavloApplication.h"

namespace {

using corva::ICommandData;
using corva::ICommandDataPtr;

constexpr std::int64_t kRound = 20000;

class Counter : public corva::ICommandNotify {
 public:
  bool Execute(std::int32_t, const ICommandDataPtr&, ICommandDataPtr&, ICommandDataPtr&) override {
    ++executed;
    return true;
  }
  std::string ClassName() const override { return "Counter"; }
  std::int64_t executed = 0;
};

struct Bench {
  Bench() {
    // The long-run question gets its default answer, OK, as a patient user gives it.
    auto driver = std::make_shared<forms::ScriptedDriver>();
    driver->SetRelaxed(true);
    forms::Desktop::Instance().SetDriver(driver);
    core->TavloApp = tavlo::TavloApplication::Create();
    core->CommandHandler = std::make_shared<corva::CCommandHandler>(core);
    core->CommandHandler->AddNotificationClient(counter, corva::KSCmdGroup_Drawings);
  }
  ~Bench() {
    core.reset();
    forms::Desktop::Instance().SetDriver(nullptr);
  }
  corva::CorvaContextPtr core = std::make_shared<corva::CorvaContext>();
  std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

// The data of n commands: command i is about object i / 2, so every second
// one merges with the one before it.
std::vector<ICommandDataPtr> MakeData(std::int64_t n) {
  std::vector<ICommandDataPtr> data;
  data.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    auto d = std::make_shared<ICommandData>();
    d->SetComparisonID("{" + std::to_string(i / 2) + "}");
    data.push_back(std::move(d));
  }
  return data;
}

void SendAndRun(corva::CCommandHandler& handler, const std::vector<ICommandDataPtr>& data) {
  for (std::size_t start = 0; start < data.size(); start += kRound) {
    const std::size_t end = std::min(data.size(), start + static_cast<std::size_t>(kRound));
    for (std::size_t i = start; i < end; ++i) handler.DoCommand(corva::KSCmd_ShapeMoved, data[i], corva::KS_QueueIt);
    handler.zf_RunPendingCommands();
  }
}

// The same entries through a plain FIFO, without merging.
void Fifo(const std::vector<ICommandDataPtr>& data) {
  std::deque<std::pair<std::int32_t, ICommandDataPtr>> fifo;
  std::int64_t ran = 0;
  for (std::size_t start = 0; start < data.size(); start += kRound) {
    const std::size_t end = std::min(data.size(), start + static_cast<std::size_t>(kRound));
    for (std::size_t i = start; i < end; ++i) fifo.emplace_back(corva::KSCmd_ShapeMoved, data[i]);
    while (!fifo.empty()) {
      ran += fifo.front().first != 0;
      fifo.pop_front();
    }
  }
  benchmark::DoNotOptimize(ran);
}

template <class Run>
double NanosPerCommand(const Run& run, std::int64_t n) {
  const auto data = MakeData(n);
  const auto begin = std::chrono::steady_clock::now();
  run(data);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - begin).count() / static_cast<double>(n);
}

void BM_Dispatcher(benchmark::State& state) {
  Bench bench;
  const auto data = MakeData(state.range(0));
  for (auto _ : state) SendAndRun(*bench.core->CommandHandler, data);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Dispatcher)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlainFifo(benchmark::State& state) {
  const auto data = MakeData(state.range(0));
  for (auto _ : state) Fifo(data);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainFifo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The ratios the dispatcher is held to, measured in one run: cost per
// command at 100,000 against 1,000 (within 1.5), and against the FIFO.
void BM_Ratios(benchmark::State& state) {
  Bench bench;
  const auto dispatch = [&](const std::vector<ICommandDataPtr>& data) {
    SendAndRun(*bench.core->CommandHandler, data);
  };
  // The best of the iterations for each figure: the least disturbed by the machine's other work.
  double small = 1e300, large = 1e300, fifoSmall = 1e300, fifoLarge = 1e300;
  for (auto _ : state) {
    small = std::min(small, NanosPerCommand(dispatch, 1000));
    large = std::min(large, NanosPerCommand(dispatch, 100000));
    fifoSmall = std::min(fifoSmall, NanosPerCommand(Fifo, 1000));
    fifoLarge = std::min(fifoLarge, NanosPerCommand(Fifo, 100000));
  }
  state.counters["ns_per_cmd_1k"] = small;
  state.counters["ns_per_cmd_100k"] = large;
  state.counters["scaling_100k_vs_1k"] = large / small;
  state.counters["vs_fifo_100k"] = large / fifoLarge;
  // How much of the growth is the memory of 100,000 distinct commands, which
  // the FIFO pays as well: the dispatcher's scaling over the FIFO's.
  state.counters["fifo_scaling_100k_vs_1k"] = fifoLarge / fifoSmall;
}
BENCHMARK(BM_Ratios)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
