// The DXF reader on the build's files of 1,000 and 2,000 blocks of 50
// entities (lines, circles, arcs, bulged polylines, texts), read from memory
// into the reader's block models. The floor, in the same run, only splits
// the same bytes into code and value pairs with the reader's own tokenizer.
//
// Counters: the reader's time over the floor's at 1,000 blocks (ratio;
// target: 2 or less) and the reader's time at 2,000 blocks over its time at
// 1,000 (linearity; linear: 2.2 or less). Each figure is the best of the
// iterations in processor time, the one least disturbed by the machine's
// other work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Cad/AsciiDxfTokenizer.h"
#include "Cad/CadReader.h"

namespace {

std::string Bytes(int blocks) {
  const std::string path = std::string(KESMAR_CAD_FILES) + "/blocks-" + std::to_string(blocks) + ".dxf";
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("missing " + path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The thread's own processor time: on a machine busy with other work the
// wall clock counts the time the thread waited too.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class F>
double Seconds(F&& f) {
  const double start = CpuSeconds();
  f();
  return CpuSeconds() - start;
}

// The model is let go of after the clock stops: freeing it is not reading.
double Read(const std::string& bytes) {
  cad::CadModel model;
  const double seconds = Seconds([&] { model = cad::CadReader::Read(bytes); });
  benchmark::DoNotOptimize(model.definitions.size());
  return seconds;
}

double Split(const std::string& bytes) {
  return Seconds([&] {
    cad::AsciiDxfTokenizer tokens(bytes);
    cad::DxfPair pair;
    std::size_t pairs = 0;
    while (tokens.Next(pair)) ++pairs;
    benchmark::DoNotOptimize(pairs);
  });
}

void BM_ReadBlocks(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<int>(state.range(0)));
  for (auto _ : state) Read(bytes);
}
BENCHMARK(BM_ReadBlocks)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SplitPairs(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<int>(state.range(0)));
  for (auto _ : state) Split(bytes);
}
BENCHMARK(BM_SplitPairs)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Ratios(benchmark::State& state) {
  const std::string small = Bytes(1000), large = Bytes(2000);
  double read1k = 1e300, read2k = 1e300, split1k = 1e300;
  for (auto _ : state) {
    read1k = std::min(read1k, Read(small));
    read2k = std::min(read2k, Read(large));
    split1k = std::min(split1k, Split(small));
  }
  state.counters["ms_read_1k"] = read1k * 1e3;
  state.counters["ms_read_2k"] = read2k * 1e3;
  state.counters["ms_split_1k"] = split1k * 1e3;
  state.counters["ratio"] = read1k / split1k;
  state.counters["linearity"] = read2k / read1k;
}
BENCHMARK(BM_Ratios)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
