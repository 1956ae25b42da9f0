// The editing grid filled with a table of texts and cell types through
// GridText and GridCellTypes, and every cell read back with GetGridCellText,
// against the writes a form would make itself on the flexible grid for the
// same table (current cell, text, background colour per cell) and the same
// reads. The grid is held to twice the plain writes at 10,000 cells, and to
// a cost that grows linearly: 20,000 cells within 2.2 times 10,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CorvaContext.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Grid/cNewGridControl.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Tavlo/TavloApplication.h"

namespace {

constexpr std::int32_t kCols = 20;

class GridForm : public forms::Form {
 public:
  GridForm() : Form("frmBench") {}
  forms::FlexGrid& Grid() { return Get<forms::FlexGrid>("grdData"); }

 protected:
  void Build() override {
    Add<forms::FlexGrid>("grdData");
    Add<forms::CommandButton>("cmdDrop");
    Add<forms::ComboBox>("cboDrop");
  }
};

// The core's context and the dialogs library's the grids are made with, as the library objects would hand them.
struct Bench {
  corva::CorvaContextPtr core = std::make_shared<corva::CorvaContext>();
  formbay::DialogsContextPtr context = std::make_shared<formbay::DialogsContext>();

  Bench() {
    forms::Desktop::Instance().SetDriver(std::make_shared<forms::ScriptedDriver>());
    core->TavloApp = tavlo::TavloApplication::Create();
    context->Globals = std::make_shared<corva::CProcessGlobals>(core);
  }
  ~Bench() {
    context->Globals.reset();
    core.reset();
    forms::Desktop::Instance().SetDriver(nullptr);
  }
};

// The table of n cells: texts and types, each cell editable but the first column's.
struct Table {
  explicit Table(std::int32_t rows) : rows(rows) {
    texts = ole::SafeArray::Matrix(0, rows - 1, 0, kCols - 1, ole::vtString);
    types = ole::SafeArray::Matrix(0, rows - 1, 0, kCols - 1, ole::vtLong);
    for (std::int32_t r = 0; r < rows; ++r) {
      for (std::int32_t c = 0; c < kCols; ++c) {
        const std::string text = "R" + std::to_string(r) + "C" + std::to_string(c);
        const std::int32_t type = c == 0 ? 0 : 1;
        texts.Set(r, c, ole::Variant(text));
        types.Set(r, c, ole::Variant(type));
        plainTexts.push_back(text);
        plainTypes.push_back(type);
      }
    }
  }
  std::int32_t rows;
  ole::SafeArray texts;
  ole::SafeArray types;
  std::vector<std::string> plainTexts;  // row by row
  std::vector<std::int32_t> plainTypes;
};

// Through the editing grid: seconds for filling and reading every cell.
double FillThroughEditingGrid(const Bench& bench, const Table& table) {
  const auto form = forms::Form::New<GridForm>();
  form->Load();
  formbay::cNewGridControl grid(bench.context);
  grid.InitializeGridControl(*form, form->Grid(), form->Get<forms::CommandButton>("cmdDrop"),
                             form->Get<forms::ComboBox>("cboDrop"));
  const auto begin = std::chrono::steady_clock::now();
  grid.SetGridSize(table.rows, kCols, 1, 1, 0, 0);
  grid.GridCellTypes(table.types);
  grid.GridText(table.texts);
  std::size_t length = 0;
  for (std::int32_t r = 0; r < table.rows; ++r)
    for (std::int32_t c = 0; c < kCols; ++c) length += grid.GetGridCellText(r, c).size();
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(length);
  form->Unload();
  return std::chrono::duration<double>(end - begin).count();
}

// The same table written by hand on the flexible grid.
double FillFlexGridDirectly(const Table& table) {
  const auto form = forms::Form::New<GridForm>();
  form->Load();
  forms::FlexGrid& grid = form->Grid();
  const auto begin = std::chrono::steady_clock::now();
  grid.Rows(table.rows);
  grid.Cols(kCols);
  grid.FixedRows(1);
  grid.FixedCols(1);
  std::size_t i = 0;
  for (std::int32_t r = 0; r < table.rows; ++r) {
    for (std::int32_t c = 0; c < kCols; ++c, ++i) {
      grid.Row(r);
      grid.Col(c);
      grid.Text(table.plainTexts[i]);
      grid.CellBackColor(table.plainTypes[i] == 0 ? forms::kSysButtonFace
                                                  : forms::kSysWindowBackground);
    }
  }
  std::size_t length = 0;
  for (std::int32_t r = 0; r < table.rows; ++r)
    for (std::int32_t c = 0; c < kCols; ++c) length += grid.TextMatrix(r, c).size();
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(length);
  form->Unload();
  return std::chrono::duration<double>(end - begin).count();
}

void BM_EditingGrid(benchmark::State& state) {
  Bench bench;
  const Table table(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FillThroughEditingGrid(bench, table));
  state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
}
BENCHMARK(BM_EditingGrid)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FlexGridDirect(benchmark::State& state) {
  Bench bench;
  const Table table(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FillFlexGridDirectly(table));
  state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
}
BENCHMARK(BM_FlexGridDirect)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The ratios the editing grid is held to, measured in one run: against the
// direct writes at 10,000 cells (within 2), and 20,000 cells against 10,000
// (within 2.2).
void BM_Ratios(benchmark::State& state) {
  Bench bench;
  const Table small(500);
  const Table large(1000);
  // The best of the iterations for each figure: the least disturbed by the machine's other work.
  double grid10k = 1e300, grid20k = 1e300, direct10k = 1e300, direct20k = 1e300;
  for (auto _ : state) {
    grid10k = std::min(grid10k, FillThroughEditingGrid(bench, small));
    grid20k = std::min(grid20k, FillThroughEditingGrid(bench, large));
    direct10k = std::min(direct10k, FillFlexGridDirectly(small));
    direct20k = std::min(direct20k, FillFlexGridDirectly(large));
  }
  state.counters["ms_grid_10k"] = grid10k * 1e3;
  state.counters["ms_direct_10k"] = direct10k * 1e3;
  state.counters["vs_direct_10k"] = grid10k / direct10k;
  state.counters["scaling_20k_vs_10k"] = grid20k / grid10k;
  // How much of the growth the grid's own memory of twice the cells costs,
  // which the direct writes pay as well.
  state.counters["direct_scaling_20k_vs_10k"] = direct20k / direct10k;
}
BENCHMARK(BM_Ratios)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
