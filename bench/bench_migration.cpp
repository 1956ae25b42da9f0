// The migration of a previous-version drawing: the build's drawings of
// 2,000 and 4,000 old shapes (each a group with its text and association
// sub-shapes and handles, a tenth of them tied in pairs by group id) are
// migrated through CConvertShapes.MigrateDrawing in a project "Plant"
// opened as the solution opens one. The baseline, in the same run, gives
// the same number of fresh rectangles the equipment rows (named, connection,
// menu, control, association line and line-guard rows, and the page's
// switch) and the equipment cell table in one bulk write, by direct host
// calls.
//
// Counters: the migration's time at 2,000 shapes over the baseline's
// (vs_direct_2k; target: 4 or less), the same at 4,000 (vs_direct_4k), and
// the migration's time at 4,000 over its time at 2,000 (linearity; linear:
// 2.2 or less), with the baseline's own growth beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/CFormbay.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "Forms/FormsRegistration.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"
#include "BenchProject.h"
#include "TestSupport/CoreHost.h"
#include "TestSupport/ProjectFolder.h"

// The database library's classes, which the core creates by ProgID (the shape parser).
extern "C" void LedgeryRegisterClasses(ole::ClassRegistry& registry);

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kBulkFlags = 10;  // the engine's bulk write: formulas, no undo
constexpr std::int16_t kPagePrompt = 8894;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

fs::path Drawing(int shapes) {
  return fs::path(KESMAR_MIGRATION_DRAWINGS) / ("Previous Version " + std::to_string(shapes) + ".kxd");
}

// A project "Plant" opened as the solution opens one, with the dialogs
// library made and initialized as the core makes it.
class Project {
 public:
  Project() {
    folder_ = fs::temp_directory_path() / ("bench_migration_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    forms::RegisterClasses(ole::ClassRegistry::Instance());
    LedgeryRegisterClasses(ole::ClassRegistry::Instance());
    handler_ = std::make_shared<corva::CCommandHandler>();
    globals_ = std::make_shared<corva::CProcessGlobals>();
    ledgery_ = std::make_shared<ledgery::CLedgery>(ledgery::MakeProject);
    ledgery_->Initialize(handler_, globals_);
    project_ = bench::OpenNewProject(host_.Host(), *handler_, folder_);
    testsupport::AttachSystem(handler_, globals_, std::dynamic_pointer_cast<ledgery::cProject>(ledgery_->Project()));
    formbay_ = std::make_shared<formbay::CFormbay>();
    formbay_->Initialize(handler_, globals_, ledgery_);
  }
  ~Project() {
    handler_->RemoveNotificationClient(formbay_);
    formbay_.reset();
    testsupport::DetachSystem();
    ledgery_->zf_Terminate();
    ledgery_.reset();
    globals_.reset();
    handler_.reset();
    fs::remove_all(folder_);
  }

  tavlo::TavloApplication& Host() const { return host_.Host(); }

  // A fresh copy of the drawing of `shapes` old shapes in the project
  // folder, opened; it is not registered, so its assemblies are grouped.
  // The dialogs library's context, for the conversion engine a benchmark makes.
  formbay::DialogsContextRef Dialogs() const { return formbay_->ContextRef(); }

  std::shared_ptr<tavlo::TavloDocument> OpenCopy(int shapes) {
    const fs::path copy = project_ / ("Unit " + std::to_string(++copies_) + ".kxd");
    fs::copy_file(Drawing(shapes), copy, fs::copy_options::overwrite_existing);
    return Host().Documents()->OpenWithFlags(copy.string(), 8);
  }

 private:
  fs::path folder_;
  fs::path project_;
  testsupport::HeadlessHost host_;  // made first, dropped last
  std::shared_ptr<corva::CCommandHandler> handler_;
  std::shared_ptr<corva::CProcessGlobals> globals_;
  std::shared_ptr<ledgery::CLedgery> ledgery_;
  std::shared_ptr<formbay::CFormbay> formbay_;
  int copies_ = 0;
};

// Seconds for migrating a fresh copy of the drawing of `shapes` old shapes.
double MigrateDrawing(Project& project, int shapes) {
  const auto document = project.OpenCopy(shapes);
  formbay::CConvertShapes engine(project.Dialogs());
  const auto begin = Clock::now();
  const bool migrated = engine.MigrateDrawing(document);
  const double seconds = Since(begin);
  if (!migrated) throw std::runtime_error("the drawing of " + std::to_string(shapes) + " shapes was not migrated");
  document->Close();
  return seconds;
}

// Seconds for giving `shapes` fresh rectangles the equipment rows and cell
// table, and the page its switch, by direct host calls.
double GiveRowsDirectly(Project& project, int shapes) {
  const auto document = project.Host().Documents()->Add("kxd");
  const auto page = project.Host().CurrentWindow()->Page();
  std::vector<std::shared_ptr<tavlo::TavloShape>> fresh;
  fresh.reserve(shapes);
  for (int i = 0; i < shapes; ++i) fresh.push_back(page->DrawRectangle(1, 1, 2, 2));
  const auto text = [](std::int16_t row) { return formbay::LoadResString(row); };
  const std::string_view userRows[] = {"_HideTag", "_AssocRow",       "_AssocStatus",  "_TagShownInLabel",
                                       "_TextCH",  "_ShapeSelected",  "_ShowAssocLine", "_Action"};
  const auto begin = Clock::now();
  std::int32_t pageRow = -1;
  for (const auto& shape : fresh) {
    std::map<std::string_view, std::int16_t> rows;
    for (std::string_view name : userRows)
      rows[name] = static_cast<std::int16_t>(shape->InsertNamedRow(242, std::string(name), 0));
    rows["Association"] = static_cast<std::int16_t>(shape->InsertNamedRow(7, "Association", 0));
    shape->InsertRows(240, 0, 0, 6);
    shape->InsertRows(9, 0, 0, 2);
    shape->AppendSection(10);
    shape->InsertRow(10, 0, 0);
    shape->InsertRow(10, 1, 138);
    shape->InsertRow(10, 2, 139);
    shape->InsertRow(6, 0, 0);
    if (pageRow < 0) pageRow = page->OwnSheet()->InsertNamedRow(242, "_HideTag", 0);
    const formbay::CellArrays cells =
        formbay::EquipmentTable().Build([&rows](std::string_view name) { return rows.at(name); }, text);
    shape->WriteFormulas(cells.addresses, cells.formulas, kBulkFlags);
    ole::SafeArray pageCells = ole::SafeArray::Vector(1, 6, ole::vtInteger);
    const std::int16_t at[] = {242, static_cast<std::int16_t>(pageRow), 0, 242, static_cast<std::int16_t>(pageRow), 1};
    for (std::int32_t k = 0; k < 6; ++k) pageCells.Set(k + 1, ole::Variant(at[k]));
    page->OwnSheet()->WriteFormulas(
        pageCells, ole::SafeArray::Of({ole::Variant("0"), ole::Variant(tavlo::QuoteText(text(kPagePrompt)))}),
        kBulkFlags);
  }
  const double seconds = Since(begin);
  document->Close();
  return seconds;
}

void BM_MigrateDrawing(benchmark::State& state) {
  Project project;
  const int shapes = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(MigrateDrawing(project, shapes));
  state.SetItemsProcessed(state.iterations() * shapes);
}
BENCHMARK(BM_MigrateDrawing)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_RowsDirect(benchmark::State& state) {
  Project project;
  const int shapes = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(GiveRowsDirectly(project, shapes));
  state.SetItemsProcessed(state.iterations() * shapes);
}
BENCHMARK(BM_RowsDirect)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The ratios the migration is held to, measured in one run: against the
// direct rows and tables at 2,000 shapes (within 4), and 4,000 shapes
// against 2,000 (within 2.2). Each figure is the best of the iterations,
// the one least disturbed by the machine's other work.
void BM_Ratios(benchmark::State& state) {
  Project project;
  double migrate2k = 1e300, migrate4k = 1e300, direct2k = 1e300, direct4k = 1e300;
  for (auto _ : state) {
    migrate2k = std::min(migrate2k, MigrateDrawing(project, 2000));
    migrate4k = std::min(migrate4k, MigrateDrawing(project, 4000));
    direct2k = std::min(direct2k, GiveRowsDirectly(project, 2000));
    direct4k = std::min(direct4k, GiveRowsDirectly(project, 4000));
  }
  state.counters["ms_migrate_2k"] = migrate2k * 1e3;
  state.counters["ms_migrate_4k"] = migrate4k * 1e3;
  state.counters["ms_direct_2k"] = direct2k * 1e3;
  state.counters["vs_direct_2k"] = migrate2k / direct2k;
  state.counters["vs_direct_4k"] = migrate4k / direct4k;
  state.counters["scaling_4k_vs_2k"] = migrate4k / migrate2k;
  state.counters["direct_scaling_4k_vs_2k"] = direct4k / direct2k;
}
BENCHMARK(BM_Ratios)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
