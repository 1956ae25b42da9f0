// Generate List of the whole project into a workbook, as a user runs it: a
// project made from the default project, n components (records with their
// tags) on a datasheet of ten fields, a list form made with New List from
// the tag and the ten fields, and the Generate List dialog answered with the
// form, "Entire Project", the workbook output and the view box unchecked.
// Timed is the command from the dialog's opening to the saved xlsx file:
// the list form opened and read, the rows read from the project database,
// written cell by cell through the spreadsheet stand-in by member name and
// saved. The floor is the same rows read with one raw SELECT and written
// with raw libxlsxwriter, with the same title, heading, fonts and column
// widths, in the same run.
//
// Counters: ratio_10k (the generation's time at 10,000 components over the
// floor's; target 1.5 or less) and linearity (its time at 20,000 over its
// time at 10,000; linear: 2.2 or less), on the clock; cpu_ratio_10k and
// cpu_linearity are the same of the process's CPU time, which tells the
// work done from waits on a busy machine.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CorvaDLL/KSEnums.h"
#include "DialogsSession.h"
#include "Forms/Controls/TreeView.h"
#include "Forms/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Ratios.h"
#include "RawSqlite.h"
#include "Stopwatch.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/RawDatabase.h"

extern "C" void SpreadsheetRegisterClasses(ole::ClassRegistry& registry);

namespace {

namespace fs = std::filesystem;
using bench::FieldName;
using bench::Guid;
using bench::Seconds;
using bench::Stopwatch;
using forms::Form;
constexpr int kFields = 10;
const char* const kDatasheet = "Bench";
const char* const kListForm = "Bench List";

// The bench project with the datasheet "Bench" of ten fields, n components
// of it on the drawing "Unit 1" (the active document) and the list form
// "Bench List" made with New List.
class Session : public bench::DialogsSession {
 public:
  explicit Session(int components) {
    SpreadsheetRegisterClasses(ole::ClassRegistry::Instance());
    AddDatasheet(kDatasheet, kFields);
    const std::string drawing = project->ProjectPath() + "Unit 1.kxd";
    (void)NewDrawing(drawing);
    project->AddDocument("Unit 1.kxd", drawing, corva::pidDocTypeDrawing);
    window_ = host->CurrentWindow();

    // The records written directly, as many components' worth at once; the
    // tags out of the order they were added in, as tags are.
    {
      testsupport::RawDatabase raw(project->ProjectPath() + "Bench.mdb");
      raw.Exec("BEGIN");
      for (int i = 0; i < components; ++i) {
        std::string sql = "INSERT INTO \"" + std::string(kDatasheet) + "\" (_RecordID, _DocumentName, _PageName, Tag";
        std::string values = "'" + Guid(i) + "', 'Unit 1.kxd', '1', 'P-" + std::to_string(100000 + (i * 7919) % components) + "'";
        for (int f = 1; f <= kFields; ++f) {
          sql += ", \"" + FieldName(f) + "\"";
          values += ", 'value " + std::to_string(i % 97) + "." + std::to_string(f) + "'";
        }
        raw.Exec(sql + ") VALUES (" + values + ")");
      }
      raw.Exec("COMMIT");
    }
    MakeListForm();
    // The list's title: the name of the drawing active when the list is made.
    title_ = "Filename:  " + window_->Document()->Name();
    path_ = project->ProjectPath() + "Bench.mdb";
    output_ = project->ProjectPath() + kListForm + ".xlsx";
  }
  // Seconds for one generation to a new workbook, from the menu command to the saved file.
  Seconds Generate() {
    fs::remove(output_);
    // The drawing's window is made the active one, as the user clicks it: a
    // generation leaves the list stencil's window active.
    window_->Activate();
    driver->OnForm("dlgGenerateList", [](Form& f) {
      f.Get<forms::ComboBox>("cmbListForm").UserPick(kListForm);
      f.Get<forms::OptionButton>("optInclude", std::int16_t{3}).UserClick();
      f.Get<forms::OptionButton>("optExcel").UserClick();
      f.Get<forms::TextBox>("txtFilename").UserReplace(kListForm);
      auto& view = f.Get<forms::CheckBox>("chkViewFile");
      if (view.Value() == forms::vbChecked) view.UserClick();
      f.Get<forms::CommandButton>("cmdOK").UserClick();
    });
    ForgetMessages();
    const Stopwatch watch;
    handler->DoCommand(corva::KSCmd_GenerateList, nullptr, corva::KS_DoNow);
    RunQueues();
    const Seconds seconds = watch.Elapsed();
    if (Messages() != std::vector<std::string>{"The list has been created."} || !fs::exists(output_))
      throw std::runtime_error("the list was not made: " + (Messages().empty() ? "" : Messages().back()));
    return seconds;
  }

  // Seconds for the same rows read with the raw C API and written with raw
  // libxlsxwriter as the generation writes them: the title in A1, the
  // heading in row 3, rows 1 to 3 bold at size 10, the columns as wide as
  // the header's texts plus one, the components from row 5.
  Seconds Floor() const {
    const std::string file = project->ProjectPath() + "floor.xlsx";
    fs::remove(file);
    sqlite3* db = bench::OpenRaw(path_);
    const Stopwatch watch;
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_font_size(heading, 10);
    const std::string& title = title_;
    worksheet_set_column(sheet, 0, 0, std::max<double>(title.size(), 3) + 1, nullptr);
    for (int f = 1; f <= kFields; ++f) worksheet_set_column(sheet, f, f, FieldName(f).size() + 1.0, nullptr);
    for (int r = 0; r < 3; ++r) worksheet_set_row(sheet, r, LXW_DEF_ROW_HEIGHT, heading);
    worksheet_write_string(sheet, 0, 0, title.c_str(), heading);
    worksheet_write_string(sheet, 2, 0, "Tag", heading);
    for (int f = 1; f <= kFields; ++f) worksheet_write_string(sheet, 2, f, FieldName(f).c_str(), heading);
    std::string sql = "SELECT Tag";
    for (int f = 1; f <= kFields; ++f) sql += ", \"" + FieldName(f) + "\"";
    sql += " FROM \"" + std::string(kDatasheet) + "\" ORDER BY Tag, _RecordID";
    sqlite3_stmt* select = nullptr;
    bench::Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), db);
    for (lxw_row_t row = 4; sqlite3_step(select) == SQLITE_ROW; ++row)
      for (int c = 0; c <= kFields; ++c) {
        const unsigned char* text = sqlite3_column_text(select, c);
        worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), text ? reinterpret_cast<const char*>(text) : "",
                               nullptr);
      }
    sqlite3_finalize(select);
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("the floor's workbook was not written");
    const Seconds seconds = watch.Elapsed();
    sqlite3_close(db);
    return seconds;
  }

 private:
  // New List of the tag and the ten fields of "Bench", saved and closed
  // with the list stencil it docked, as a user leaves them.
  void MakeListForm() {
    driver->OnForm("dlgCreateList", [](Form& f) {
      f.Get<forms::TextBox>("txtFilename").UserReplace(kListForm);
      auto& tree = f.Get<forms::TreeView>("TreeView1");
      tree.SetFocus();
      for (forms::TreeNode* root : tree.Nodes().Roots())
        for (forms::TreeNode* child : root->ChildNodes())
          if (child->Text() == kDatasheet) tree.UserCheck(*child);
      auto& fields = f.Get<forms::ListBox>("lstFields");
      for (std::int16_t i = 0; i < fields.ListCount(); ++i)
        if (fields.List(i) == "Tag" || fields.List(i).starts_with("Field ")) fields.UserCheckItem(i);
      f.Get<forms::CommandButton>("cmdOK").UserClick();
    });
    handler->DoCommand(corva::KSCmd_NewList, nullptr, corva::KS_DoNow);
    RunQueues();
    const auto form = host->CurrentDocument();
    if (!form || form->Name() != std::string(kListForm) + ".kxt") throw std::runtime_error("no list form made");
    form->Save();
    form->Close();
    host->Documents()->Item(ole::Variant("List.kxs"))->Close();
  }
  std::shared_ptr<tavlo::TavloWindow> window_;  // the drawing's
  std::string path_;
  std::string output_;
  std::string title_;
};

void BM_GenerateList(benchmark::State& state) {
  Session session(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(session.Generate().wall);
  state.SetItemsProcessed(state.iterations() * state.range(0) * (kFields + 1));
}
BENCHMARK(BM_GenerateList)->Arg(10000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The two figures the generation is held to, measured in one run.
void BM_Ratios(benchmark::State& state) {
  bench::Ratios::Measure<Session>(state, 10000, [](Session& s) { return s.Generate(); })
      .Report(state, "list", "10k", "ratio_10k");
}
BENCHMARK(BM_Ratios)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
