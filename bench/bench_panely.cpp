// The Project Explorer's node model loading a project of 20 datasheets in 5
// categories through the real project and database (CExplorerModel.Load:
// the project and its name late bound, the category, datasheet and
// component lists, and the nodes of both trees), against the same
// KXLGetComponentList calls made directly plus direct inserts of the same
// nodes into the tree view, in the same run. The model is held to 1.5 times
// the direct work at 10,000 components, and to a cost that grows linearly:
// 20,000 components within 2.2 times 10,000.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "Automation/SafeArray.h"
#include "BenchProject.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeTreeView.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "Panely/Common/mResources.h"
#include "Panely/Explorer/CExplorerModel.h"
#include "Panely/Explorer/CExplorerTree.h"
#include "Panely/Explorer/NodeKindTable.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "TestSupport/CoreHost.h"
#include "TestSupport/ProjectFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCategories = 5;
constexpr int kDatasheets = 20;

std::string CategoryName(int c) { return "Category " + std::to_string(c); }
std::string DatasheetName(int d) { return "Sheet" + std::to_string(d); }

// A project "Plant" opened as the solution opens one, with 20 datasheets in
// 5 categories; components are written straight into their tables.
class Project {
 public:
  Project() {
    folder_ = fs::temp_directory_path() / ("bench_panely_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    handler_ = std::make_shared<corva::CCommandHandler>(host_.Core());
    globals_ = std::make_shared<corva::CProcessGlobals>(host_.Core());
    ledgery_ = std::make_shared<ledgery::CLedgery>(ledgery::MakeProject);
    ledgery_->Initialize(handler_, globals_);
    const fs::path project = bench::OpenNewProject(host_.Host(), *handler_, folder_);
    auto model = std::dynamic_pointer_cast<ledgery::cProject>(ledgery_->Project());
    for (int d = 0; d < kDatasheets; ++d)
      if (!model->AddDatasheet(DatasheetName(d), CategoryName(d % kCategories)))
        throw std::runtime_error("no datasheet");
    if (sqlite3_open((project / "Plant.mdb").c_str(), &raw_) != SQLITE_OK)
      throw std::runtime_error("no raw connection");
  }
  ~Project() {
    sqlite3_close(raw_);
    ledgery_->zf_Terminate();
    ledgery_.reset();
    globals_.reset();
    handler_.reset();
    fs::remove_all(folder_);
  }

  // Components until there are `total`, spread evenly over the datasheets.
  void GrowTo(int total) {
    sqlite3_exec(raw_, "BEGIN", nullptr, nullptr, nullptr);
    for (int k = count_; k < total; ++k) {
      char guid[40];
      std::snprintf(guid, sizeof guid, "{%08X-0000-0000-0000-%012X}", k, k);
      const std::string sql = "INSERT INTO \"" + DatasheetName(k % kDatasheets) +
                              "\" (_RecordID, Tag, _DocumentName, _PageName, _ComponentStatus) "
                              "VALUES ('" + guid + "', 'T-" + std::to_string(k) +
                              "', 'Unit 1.kxd', 'Page-1', " + std::to_string(k % 3) + ")";
      if (sqlite3_exec(raw_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(raw_));
    }
    sqlite3_exec(raw_, "COMMIT", nullptr, nullptr, nullptr);
    count_ = total;
  }

  const std::shared_ptr<ledgery::CLedgery>& Ledgery() const { return ledgery_; }
  forms::Hwnd MainWindow() const { return host_.Host().MainWindowHandle(); }
  forms::Instance HostModule() const { return host_.Host().ModuleHandle(); }

 private:
  fs::path folder_;
  testsupport::HeadlessHost host_;  // made first, dropped last
  std::shared_ptr<corva::CCommandHandler> handler_;
  std::shared_ptr<corva::CProcessGlobals> globals_;
  std::shared_ptr<ledgery::CLedgery> ledgery_;
  sqlite3* raw_ = nullptr;
  int count_ = 0;
};

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }

// Seconds for the model's load into two fresh tree panes.
double LoadThroughModel(const Project& project) {
  const forms::Hwnd holder = Windows().CreateWindowEx(
      0, "STATIC", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, 300, 600, project.MainWindow(), 0,
      0, nullptr);
  auto projectTree = std::make_unique<panely::CExplorerTree>(panely::ModuleInstance(), nullptr);
  auto componentsTree = std::make_unique<panely::CExplorerTree>(panely::ModuleInstance(), nullptr);
  for (auto* tree : {projectTree.get(), componentsTree.get()})
    tree->Create(holder, forms::Rect{0, 0, 300, 600}, project.HostModule(), "", false, tree);
  const auto begin = std::chrono::steady_clock::now();
  panely::CExplorerModel model(project.Ledgery(), panely::ModuleInstance());
  model.SetTrees(projectTree.get(), componentsTree.get());
  model.Load();
  const auto end = std::chrono::steady_clock::now();
  Windows().DestroyWindow(holder);
  return std::chrono::duration<double>(end - begin).count();
}

// Seconds for the same lists read directly and the same nodes inserted
// straight into a tree view.
double LoadDirectly(const Project& project) {
  const forms::Hwnd tree = Windows().CreateWindowEx(
      0, "SysTreeView32", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, 300, 600,
      project.MainWindow(), 0, 0, nullptr);
  forms::NativeTreeView& view = *Windows().ControlOf<forms::NativeTreeView>(tree);
  const auto begin = std::chrono::steady_clock::now();
  for (int c = 0; c < kCategories; ++c) {
    const forms::HTreeItem category =
        view.InsertItem(tree, forms::TVI_ROOT, forms::TVI_LAST, CategoryName(c), 5, 5, c);
    for (int d = c; d < kDatasheets; d += kCategories) {
      const std::string name = DatasheetName(d);
      const forms::HTreeItem sheet =
          view.InsertItem(tree, category, forms::TVI_LAST, name, 6, 6, d);
      ole::SafeArray list;
      project.Ledgery()->KXLGetComponentList(name, list);
      if (!list.IsAllocated()) continue;
      for (std::int32_t r = list.LBound(1); r <= list.UBound(1); ++r) {
        const std::string tag = list.At(r, 1).ToString();
        const std::int32_t status = std::stoi(list.At(r, 4).ToString());
        const forms::HTreeItem item =
            view.InsertItem(tree, sheet, forms::TVI_LAST, tag, 7, 7, r);
        if (status != 0) view.SetItemImage(item, 7 + status, 7 + status);
      }
    }
  }
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(view.Count());
  Windows().DestroyWindow(tree);
  return std::chrono::duration<double>(end - begin).count();
}

void BM_ModelLoad(benchmark::State& state) {
  Project project;
  project.GrowTo(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LoadThroughModel(project));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ModelLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DirectLoad(benchmark::State& state) {
  Project project;
  project.GrowTo(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LoadDirectly(project));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

// The ratios the model is held to, measured in one run: against the direct
// work at 10,000 components (within 1.5), and 20,000 components against
// 10,000 (within 2.2). Each figure is the best of the iterations, the one
// least disturbed by the machine's other work.
void BM_Ratios(benchmark::State& state) {
  Project project;
  double model10k = 1e300, model20k = 1e300, direct10k = 1e300, direct20k = 1e300;
  project.GrowTo(10000);
  for (auto _ : state) {
    model10k = std::min(model10k, LoadThroughModel(project));
    direct10k = std::min(direct10k, LoadDirectly(project));
  }
  project.GrowTo(20000);
  for (int k = 0; k < static_cast<int>(state.iterations()); ++k) {
    model20k = std::min(model20k, LoadThroughModel(project));
    direct20k = std::min(direct20k, LoadDirectly(project));
  }
  state.counters["ms_model_10k"] = model10k * 1e3;
  state.counters["ms_direct_10k"] = direct10k * 1e3;
  state.counters["vs_direct_10k"] = model10k / direct10k;
  state.counters["scaling_20k_vs_10k"] = model20k / model10k;
  state.counters["direct_scaling_20k_vs_10k"] = direct20k / direct10k;
}
BENCHMARK(BM_Ratios)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
