// A saved project drawing of n engineering shapes on 20 pages opened in a
// running session (the system started on a project made from the default
// project): its model built by the queue run of the drawing-opened command
// (IDs, category layers, stored associations, tags), then closed again.
//
// The drawing repeats a unit of five shapes from the shipped stencils: a
// tank, a process line from it (associated at its begin), a gate valve
// snapped on the line, a field instrument and a label; 10,000 shapes store
// 4,000 associations. The unit is drawn once through the model; its shape
// data strings and records are the pattern every unit is written from,
// straight through the host's object model and into the datasheets and the
// rows kept as saved, as a drawing saved by the system holds them.
//
// The floor, measured in the same run on a second host the system does not
// watch: the same file opened, every shape's data string parsed, the host
// writes the build must make (the shape data written back, the shape put on
// its category layer, its text set) and the same per-component reads
// through raw sqlite3 prepared statements.
//
// Counters: open plus build over the floor at 10,000 shapes (ratio_10k;
// target 2 or less), and the build and the close at 20,000 shapes over
// 10,000 (linearity_build, linearity_close; linear: 2.2 or less), on the
// clock; cpu_ratio_10k, cpu_linearity_build and cpu_linearity_close are the
// same from the process's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "RawSqlite.h"
#include "Stopwatch.h"
#include "SessionFixture.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace {

using bench::Check;
using bench::Seconds;
using bench::Statement;
using bench::Stopwatch;
using sheetry::test::Point2;

constexpr int kPages = 20;
constexpr int kColumns = 10;  // units side by side on a page
constexpr int kSmall = 10000;
constexpr int kLarge = 2 * kSmall;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A shape of the pattern unit: its master and place, what it stores.
struct Pattern {
  std::string stencil, master;
  Point2 at;
  std::string guid = {}, data3 = {}, text = {}, datasheet = {};
};

// The running session of the drawing tests, kept for the whole program.
class Session : public sheetry::test::SessionFixture {
 public:
  Session() {
    SetUp();
    if (!sheetry) throw std::runtime_error("the system does not start");
    MakePattern();
    floorHost_ = tavlo::TavloApplication::Create();
  }
  ~Session() override {
    floorStencils_.clear();
    floorHost_.reset();
    TearDown();
  }
  void TestBody() override {}

  // The path of a saved project drawing of `shapes` shapes, made once.
  std::string DrawingOf(int shapes) {
    std::string& path = drawings_[shapes];
    if (path.empty()) path = MakeDrawing(shapes);
    return path;
  }

  // Seconds of the open with its model build, and of the close; checks
  // that the model was built and taken down and that the records stay.
  void OpenAndClose(const std::string& path, int shapes, Seconds& open, Seconds& close) {
    const int before = Context().Shapes().Count();
    const int associations = Context().Associations().Count();
    const Stopwatch opening;
    auto opened = host->Documents()->OpenWithFlags(path, 0);
    Idle();
    open = opening.Elapsed();
    const int units = shapes / static_cast<int>(pattern_.size());
    if (Context().Shapes().Count() - before != shapes ||
        Context().Associations().Count() - associations != 2 * units)
      throw std::runtime_error("the model of " + path + " was not built");
    const Stopwatch closing;
    opened->Close();
    opened.reset();
    Idle();
    close = closing.Elapsed();
    if (Context().Shapes().Count() != before || Context().Associations().Count() != associations)
      throw std::runtime_error("the model of " + path + " was not taken down");
    if (RecordsOf(path) != units * recordsPerUnit_)
      throw std::runtime_error("the records of " + path + " did not stay");
  }

  // Seconds of the floor: the host opening the file, every shape's data
  // parsed and written back, its category layer and text, its record read.
  Seconds Floor(const std::string& path) {
    sqlite3* raw = bench::OpenRaw((folder / "Plant.mdb").string());
    Seconds seconds;
    std::size_t read = 0;
    {
      std::map<std::string, std::unique_ptr<Statement>> reads;
      const Stopwatch start;
      auto opened = floorHost_->Documents()->OpenWithFlags(path, 0);
      for (const auto& page : opened->PageList()) {
        std::map<std::string, std::shared_ptr<tavlo::TavloLayer>> layers;
        for (const auto& shape : page->Shapes()->List()) {
          if (shape->Data3().empty()) continue;
          ledgery::CShapeParser parser;
          parser.SetData3(shape->Data3());
          shape->SetData3(parser.Data3());
          auto& layer = layers[parser.CategoryName()];
          if (!layer) layer = page->Layers()->Add("CAT_" + parser.CategoryName());
          layer->Include(shape, 0);
          std::string tag = shape->Text();
          if (parser.ShapeType() == ledgery::pidTypeProcess && !parser.DatasheetName().empty()) {
            auto& statement = reads[parser.DatasheetName()];
            if (!statement)
              statement = std::make_unique<Statement>(
                  raw, "SELECT _MultiLineTag FROM \"" + parser.DatasheetName() + "\" WHERE _RecordID = ?");
            if (std::vector<std::string> row = statement->Text(1, parser.GUID()).Row(); !row.empty()) {
              tag = std::move(row.front());
              ++read;
            }
          }
          shape->SetText(tag);
        }
      }
      seconds = start.Elapsed();
      opened->Close();
    }
    sqlite3_close(raw);
    if (read == 0) throw std::runtime_error("the floor read no record for " + path);
    return seconds;
  }

 private:
  // The unit drawn once through the model on the session's drawing.
  void MakePattern() {
    const auto tank = Equipment(2, 4, "Tank");
    const auto line = Line({{2, 4}, {7, 4}});
    Make(tank, line, true, sheetry::kPipelineBegin);
    const auto valve = Valve(4, 4);
    Make(line, valve, true);
    const auto instrument = Drop("Kesmar Instruments", "Field Instrument", 4, 6);
    const auto label = Label(6, 5);
    Idle();
    const std::vector<std::pair<sheetry::CPIDShapePtr, Pattern>> made{
        {tank, {"Kesmar Equipment", "Tank", {2, 4}}},
        {line, {"Kesmar Lines", "Process Line", {4, 4}}},
        {valve, {"Kesmar Valves", "Gate Valve", {4, 4}}},
        {instrument, {"Kesmar Instruments", "Field Instrument", {4, 6}}},
        {label, {"Kesmar Annotations", "Label", {6, 5}}}};
    for (auto [model, pattern] : made) {
      const auto shape = model->TavloShape();
      pattern.guid = shape->GuidText();
      pattern.data3 = shape->Data3();
      pattern.text = shape->Text();
      pattern.datasheet = model->Datasheet();
      if (!pattern.datasheet.empty()) ++recordsPerUnit_;
      pattern_.push_back(pattern);
    }
  }

  std::shared_ptr<tavlo::TavloMaster> FloorMaster(const std::string& stencil, const std::string& name) {
    auto& opened = floorStencils_[stencil];
    if (!opened)
      opened = floorHost_->Documents()->OpenWithFlags(
          (install / "Solutions/Kesmar/Stencils" / (stencil + ".kxs")).string(), 4);
    for (const auto& master : opened->MasterList())
      if (master->Name() == name) return master;
    throw std::runtime_error(name + " is not in " + stencil);
  }

  // A GUID of its own for each shape of each drawing: the drawings share
  // the project's datasheets.
  static std::string GuidOf(int drawing, int unit, int shape) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-5EE7-4000-8000-%012X}", unit, drawing * 16 + shape);
    return text;
  }

  // The records of a drawing's components, in every datasheet the unit uses.
  int RecordsOf(const std::string& path) {
    sqlite3* raw = bench::OpenRaw((folder / "Plant.mdb").string());
    const std::string name = std::filesystem::path(path).filename().string();
    int count = 0;
    std::map<std::string, bool> counted;
    for (const Pattern& p : pattern_) {
      if (p.datasheet.empty() || counted[p.datasheet]) continue;
      counted[p.datasheet] = true;
      Statement statement(raw, "SELECT COUNT(*) FROM \"" + p.datasheet + "\" WHERE _DocumentName = ?");
      if (const std::vector<std::string> row = statement.Text(1, name).Row(); !row.empty()) count += std::stoi(row.front());
    }
    sqlite3_close(raw);
    return count;
  }

  // A drawing of the project, saved by the session so the project takes it
  // in, then filled on the floor's host with the units and saved again.
  // Each component's record is a copy of its pattern's, written to its
  // datasheet and to the rows the project keeps as saved (a close of a
  // drawing the build changed brings its rows back to those).
  std::string MakeDrawing(int shapes) {
    const std::string name = "Area " + std::to_string(shapes) + ".kxd";
    const std::string path = (folder / name).string();
    auto made = host->Documents()->Add("");
    made->SaveAs(path);
    Idle();
    made->Close();
    Idle();

    auto document = floorHost_->Documents()->OpenWithFlags(path, 0);
    while (static_cast<int>(document->PageList().size()) < kPages) document->AddPage();
    const int units = shapes / static_cast<int>(pattern_.size());
    sqlite3* raw = bench::OpenRaw((folder / "Plant.mdb").string());
    Check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
    {
      struct Copy {
        std::unique_ptr<Statement> rename, insert, keep;
      };
      std::vector<Copy> copies(pattern_.size());
      for (std::size_t s = 0; s < pattern_.size(); ++s) {
        const Pattern& p = pattern_[s];
        if (p.datasheet.empty()) continue;
        const std::string copy = "temp.copy" + std::to_string(s);
        Check(sqlite3_exec(raw,
                           ("DROP TABLE IF EXISTS " + copy + "; CREATE TABLE " + copy + " AS SELECT * FROM \"" +
                            p.datasheet + "\" WHERE _RecordID = '" + p.guid + "'")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              raw);
        copies[s].rename = std::make_unique<Statement>(
            raw, "UPDATE " + copy +
                     " SET _RecordID = ?1, Tag = ?2, _MultiLineTag = ?2, _DocumentName = ?3, _PageName = ?4");
        copies[s].insert = std::make_unique<Statement>(raw, "INSERT INTO \"" + p.datasheet + "\" SELECT * FROM " + copy);
        copies[s].keep =
            std::make_unique<Statement>(raw, "INSERT INTO \"_Saved" + p.datasheet + "\" SELECT * FROM " + copy);
      }
      for (int u = 0; u < units; ++u) {
        const auto& page = document->PageList()[static_cast<std::size_t>(u % kPages)];
        const int slot = u / kPages;
        const double dx = 10.0 * (slot % kColumns), dy = 8.0 * (slot / kColumns);
        std::vector<std::string> guids;
        for (std::size_t s = 0; s < pattern_.size(); ++s) guids.push_back(GuidOf(shapes, u, static_cast<int>(s)));
        for (std::size_t s = 0; s < pattern_.size(); ++s) {
          const Pattern& p = pattern_[s];
          const auto shape = page->Place(FloorMaster(p.stencil, p.master), p.at.x + dx, p.at.y + dy);
          if (p.master == "Process Line") {
            shape->AppendSection(tavlo::kSectionGeometry);
            for (const auto& drawn : shape->Children()) drawn->AppendSection(tavlo::kSectionGeometry);
            Route(*shape, {{2 + dx, 4 + dy}, {7 + dx, 4 + dy}});
          }
          std::string data3 = p.data3;
          for (std::size_t o = 0; o < pattern_.size(); ++o) ReplaceAll(data3, pattern_[o].guid, guids[o]);
          shape->SetGuidQuietly(guids[s]);
          shape->SetData3Quietly(data3);
          const std::string tag = p.text.empty() ? p.text : p.text + "-" + std::to_string(u);
          shape->SetTextQuietly(tag);
          Copy& copy = copies[s];
          if (!copy.rename) continue;
          copy.rename->Text(1, guids[s]).Text(2, tag).Text(3, name).Text(4, page->Name()).Run();
          copy.insert->Run();
          copy.keep->Run();
        }
      }
    }
    Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
    sqlite3_close(raw);
    document->Save();
    document->Close();
    if (RecordsOf(path) != units * recordsPerUnit_) throw std::runtime_error("the records of " + path + " were not written");
    return path;
  }

  std::vector<Pattern> pattern_;
  int recordsPerUnit_ = 0;
  std::map<int, std::string> drawings_;
  std::shared_ptr<tavlo::TavloApplication> floorHost_;
  std::map<std::string, std::shared_ptr<tavlo::TavloDocument>> floorStencils_;
};

Session& TheSession() {
  static Session session;
  return session;
}

// One drawing's open with its model build, and its close, on their own.
void BM_OpenAndClose(benchmark::State& state) {
  Session& session = TheSession();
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
BENCHMARK(BM_OpenAndClose)->Arg(kSmall)->Arg(kLarge)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The figures the model build is held to, measured in one run; each is the
// best of the iterations, the one least disturbed by the machine's other
// work. The targets are on the clock; the same figures from CPU time
// (cpu_*) tell growth in work from waits on a busy machine.
void BM_Ratios(benchmark::State& state) {
  Session& session = TheSession();
  const std::string small = session.DrawingOf(kSmall), large = session.DrawingOf(kLarge);
  Seconds open10k, close10k, floor10k, open20k, close20k;
  for (auto _ : state) {
    Seconds open, close;
    session.OpenAndClose(small, kSmall, open, close);
    open10k.KeepLeast(open);
    close10k.KeepLeast(close);
    floor10k.KeepLeast(session.Floor(small));
    session.OpenAndClose(large, kLarge, open, close);
    open20k.KeepLeast(open);
    close20k.KeepLeast(close);
    state.SetIterationTime(open.wall);
  }
  state.counters["ms_build_10k"] = open10k.wall * 1e3;
  state.counters["ms_floor_10k"] = floor10k.wall * 1e3;
  state.counters["ms_close_10k"] = close10k.wall * 1e3;
  state.counters["ms_build_20k"] = open20k.wall * 1e3;
  state.counters["ms_close_20k"] = close20k.wall * 1e3;
  state.counters["ratio_10k"] = open10k.wall / floor10k.wall;
  state.counters["linearity_build"] = open20k.wall / open10k.wall;
  state.counters["linearity_close"] = close20k.wall / close10k.wall;
  state.counters["cpu_ratio_10k"] = open10k.cpu / floor10k.cpu;
  state.counters["cpu_linearity_build"] = open20k.cpu / open10k.cpu;
  state.counters["cpu_linearity_close"] = close20k.cpu / close10k.cpu;
}
BENCHMARK(BM_Ratios)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
