// The Datasheet Window of a drawing window rebuilt for a selection of n
// components on two datasheets of 20 Datasheet Window fields each
// (SelectionChanged: the selection read, the fields and values read through
// the project and the database, the grid built and filled), against the
// floor of reading the same n x 20 values with the raw sqlite3 C API into a
// plain text matrix, in the same run.
//
// Counters: ratio (the window's time at 1,000 components over the floor's;
// target 3 or less) and linearity (its time at 2,000 components over its
// time at 1,000; linear: 2.2 or less), on the clock; cpu_ratio and
// cpu_linearity are the same of the process's CPU time (the system runs on
// one thread), which tells the work done from waits on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CAppContext.h"
#include "DialogsSession.h"
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Ratios.h"
#include "RawSqlite.h"
#include "Stopwatch.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/RawDatabase.h"

namespace {

using bench::FieldName;
using bench::Guid;
using bench::Seconds;
using bench::Stopwatch;
constexpr int kFields = 20;
const char* const kDatasheets[] = {"Bench One", "Bench Two"};

// The bench project with the two datasheets, n components (half on each)
// on a drawing, all of them selected, and the Datasheet Window shown for
// them.
class Session : public bench::DialogsSession {
 public:
  explicit Session(int components) {
    for (const char* datasheet : kDatasheets) {
      AddDatasheet(datasheet, kFields);
      auto tag = project->GetFieldInfo(datasheet, {"Tag"}).front()->Duplicate();
      tag->SetQuickData(false);
      project->UpdateFieldInfo(datasheet, "Tag", tag);
    }

    const std::string drawing = project->ProjectPath() + "Unit 1.kxd";
    (void)NewDrawing(drawing);
    project->AddDocument("Unit 1.kxd", drawing, corva::pidDocTypeDrawing);
    const auto hostWindow = host->ActiveWindow();
    globals->AppContext()->zf_WindowActivated(hostWindow);
    window_ = globals->AppContext()->ActiveDocWindow();
    const auto page = hostWindow->Page();

    // The records written directly, as many components' worth at once.
    {
      testsupport::RawDatabase raw(project->ProjectPath() + "Bench.mdb");
      raw.Exec("BEGIN");
      for (int i = 0; i < components; ++i) {
        std::string sql = "INSERT INTO \"" + std::string(kDatasheets[i % 2]) + "\" (_RecordID";
        std::string values = "'" + Guid(i) + "'";
        for (int f = 1; f <= kFields; ++f) {
          sql += ", \"" + FieldName(f) + "\"";
          values += ", 'value " + std::to_string(i) + "." + std::to_string(f) + "'";
        }
        raw.Exec(sql + ") VALUES (" + values + ")");
      }
      raw.Exec("COMMIT");
    }
    ledgery::CShapeParser parser;
    parser.SetShapeType(ledgery::pidTypeProcess);
    for (int i = 0; i < components; ++i) {
      parser.SetDatasheetName(kDatasheets[i % 2]);
      parser.SetGUID(Guid(i));
      parser.UpdateData();
      const auto shape = page->DrawRectangle(1, 1, 2, 2);
      shape->SetData3(parser.Data3());
      shape->SetGuid(Guid(i));
      hostWindow->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
    }
    globals->AppContext()->zf_SelectionChanged(hostWindow);
    datasheetWindow_ = std::make_shared<formbay::CDatasheetWindow>(Dialogs());
    datasheetWindow_->ShowWindow(window_);
    path_ = project->ProjectPath() + "Bench.mdb";
  }

  // Seconds for one rebuild of the window for the selection.
  Seconds Rebuild() {
    const Stopwatch watch;
    datasheetWindow_->SelectionChanged(window_);
    return watch.Elapsed();
  }

  // Seconds for reading the same values through the raw C API into a text matrix.
  Seconds Floor() const {
    sqlite3* db = bench::OpenRaw(path_);
    const Stopwatch watch;
    std::vector<std::vector<std::string>> matrix;
    for (const char* datasheet : kDatasheets) {
      std::string sql = "SELECT ";
      for (int f = 1; f <= kFields; ++f) sql += (f > 1 ? ", \"" : "\"") + FieldName(f) + "\"";
      sql += " FROM \"" + std::string(datasheet) + "\"";
      sqlite3_stmt* statement = nullptr;
      bench::Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string>& row = matrix.emplace_back();
        for (int f = 0; f < kFields; ++f) {
          const unsigned char* text = sqlite3_column_text(statement, f);
          row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
      }
      sqlite3_finalize(statement);
    }
    const Seconds seconds = watch.Elapsed();
    benchmark::DoNotOptimize(matrix);
    sqlite3_close(db);
    return seconds;
  }

 private:
  corva::CDocWindowPtr window_;
  std::shared_ptr<formbay::CDatasheetWindow> datasheetWindow_;
  std::string path_;
};

void BM_SelectionChanged(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(session.Rebuild().wall);
  state.SetItemsProcessed(state.iterations() * state.range(0) * kFields);
}
BENCHMARK(BM_SelectionChanged)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The two figures the window is held to, measured in one run.
void BM_Ratios(benchmark::State& state) {
  bench::Ratios::Measure<Session>(state, 1000, [](Session& s) { return s.Rebuild(); })
      .Report(state, "window", "1k", "ratio");
}
BENCHMARK(BM_Ratios)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
