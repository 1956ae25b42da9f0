// Cell access by name must cost the same per cell on a page of 10,000 shapes
// as on one of 1,000 (the ratio is reported; within 1.5 is the goal), and
// saving and reopening a page of 10,000 shapes is held to pugixml parsing
// and writing the same XML in the same run (ratio_to_pugixml, each side's
// best of three; target: 1.5 or less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include <pugixml.hpp>

#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/DocumentReader.h"
#include "Tavlo/DocumentWriter.h"
#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUserCells = 28;  // with the 12 object cells below: 40 cells a shape

const std::vector<std::string>& CellNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"PinX", "PinY", "Width", "Height", "LocPinX", "LocPinY",
                                  "Angle", "FlipX", "FlipY", "LockDelete", "LockTextEdit", "ObjType"};
    for (int i = 0; i < kUserCells; ++i) n.push_back("User.Cell" + std::to_string(i));
    return n;
  }();
  return names;
}

struct Host {
  std::shared_ptr<tavlo::TavloApplication> app = tavlo::TavloApplication::Create();
  std::shared_ptr<tavlo::TavloDocument> doc;
  std::shared_ptr<tavlo::TavloPage> page;
};

Host BuildPage(int shapes) {
  Host host;
  host.doc = host.app->Documents()->Add("");
  host.page = host.doc->PageList().front();
  for (int s = 0; s < shapes; ++s) {
    auto shape = host.page->DrawRectangle(s % 100, s / 100, s % 100 + 0.5, s / 100 + 0.5);
    for (int i = 0; i < kUserCells; ++i) {
      shape->InsertNamedRow(tavlo::kSectionUser, "Cell" + std::to_string(i), 0);
      shape->SetFormula("User.Cell" + std::to_string(i), std::to_string(s + i));
    }
    shape->SetFormula("LockDelete", "0");
    shape->SetFormula("ObjType", "1");
    if (s % 500 == 0) host.app->ClearUndo();
  }
  host.app->ClearUndo();
  return host;
}

// Nanoseconds per cell for reading every cell of every shape by name.
double ReadEveryCell(Host& host) {
  const auto& names = CellNames();
  double sum = 0;
  auto start = Clock::now();
  std::size_t cells = 0;
  for (const auto& shape : host.page->TopShapes())
    for (const std::string& name : names) {
      sum += shape->CellByName(name)->Value();
      ++cells;
    }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(cells);
}

void CellByNameAtTwoPageSizes(benchmark::State& state) {
  Host small = BuildPage(1000);
  Host large = BuildPage(10000);
  ReadEveryCell(small);  // first reads work out the values; the measured ones find them
  ReadEveryCell(large);
  double atSmall = 0, atLarge = 0;
  for (auto _ : state) {
    atSmall = ReadEveryCell(small);
    atLarge = ReadEveryCell(large);
  }
  state.counters["ns_per_cell_1000"] = atSmall;
  state.counters["ns_per_cell_10000"] = atLarge;
  state.counters["ratio_10000_to_1000"] = atLarge / atSmall;
}
BENCHMARK(CellByNameAtTwoPageSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
  std::string out;
};

void SaveAndOpenAgainstPugixml(benchmark::State& state) {
  Host host = BuildPage(10000);
  std::string path = (std::filesystem::temp_directory_path() / "bench_tavlo_page.kxd").string();
  // Each side's least time, the run least disturbed by the machine's other work.
  double ours = 1e300, plain = 1e300, save = 1e300;
  for (auto _ : state) {
    auto start = Clock::now();
    host.doc->SaveAs(path);
    save = std::min(save, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // Opened as the host opens a file: read, then parsed where it was read.
    auto reopened = tavlo::TavloDocument::Create(nullptr, tavlo::DocumentType::kDrawing, 99);
    tavlo::DocumentReader::Read(*reopened, path);
    ours = std::min(ours, std::chrono::duration<double, std::milli>(Clock::now() - start).count());

    // The same file for pugixml, read before its clock starts as before (it
    // reads and writes its own copy within its time).
    std::string xml = tavlo::AtomicFile::Read(path);
    start = Clock::now();
    pugi::xml_document parsed;
    parsed.load_buffer(xml.data(), xml.size());
    StringWriter writer;
    parsed.save(writer, " ");
    tavlo::AtomicFile::Write(path + ".plain", writer.out);
    std::string back = tavlo::AtomicFile::Read(path + ".plain");
    benchmark::DoNotOptimize(back.data());
    plain = std::min(plain, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".plain");
  state.counters["ms_save"] = save;
  state.counters["ms_save_open"] = ours;
  state.counters["ms_pugixml_parse_write"] = plain;
  state.counters["ratio_to_pugixml"] = ours / plain;
}
BENCHMARK(SaveAndOpenAgainstPugixml)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
