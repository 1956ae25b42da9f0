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
//
// The same list into a list drawing ("Drawing" in the dialog), at 1,000 and
// 2,000 components, all rows on the list form's one page: timed is the
// command to the saved and closed drawing. Its floor is the same cells
// placed by the host's own calls: the list form opened as a new drawing, per
// row a tag cell and a value cell per field dropped from "Field shape",
// their ends, height rules, texts and shape data written and the value
// cells glued one to the next, as the generation writes them, the rows read
// with one raw SELECT; the drawing saved and closed. Counters ratio_drawing
// (the generation over that floor at 1,000; target 2.0 or less) and
// linearity_drawing (2,000 over 1,000; target 2.1 or less), and their cpu_
// twins.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Automation/Locale.h"
#include "CorvaDLL/KSEnums.h"
#include "DialogsSession.h"
#include "Forms/Controls/TreeView.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "FormbayDLL/Customization/SCWGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Ratios.h"
#include "RawSqlite.h"
#include "Stopwatch.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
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
    ReadHeadings();
    // The list's title: the name of the drawing active when the list is made.
    title_ = "Filename:  " + window_->Document()->Name();
    path_ = project->ProjectPath() + "Bench.mdb";
    output_ = project->ProjectPath() + kListForm + ".xlsx";
  }
  // Seconds for one generation to a new workbook, from the menu command to the saved file.
  Seconds Generate() { return GenerateInto("optExcel", output_); }
  // Seconds for one generation into a new list drawing, from the menu
  // command to the drawing saved and closed.
  Seconds GenerateDrawing() { return GenerateInto("optDrawing", project->ProjectPath() + kListForm + ".kxd"); }

  // Seconds for the cells of the list drawing placed by the host's own
  // calls, as the generation places them (see the top of this file).
  Seconds DrawingFloor() {
    const std::string file = project->ProjectPath() + "floor.kxd";
    fs::remove(file);
    const auto stencil = host->Documents()->OpenWithFlags("List.kxs", kOpenDocked);
    const auto master = stencil->Masters()->ItemByName("Field shape");
    window_->Activate();
    sqlite3* db = bench::OpenRaw(path_);
    const Stopwatch watch;
    const auto drawing = host->Documents()->OpenWithFlags(formPath_, kOpenNewFromTemplate);
    const ole::SafeArray ends = formbay::AddressList({{1, 4, 0}, {1, 4, 1}, {1, 4, 2}, {1, 4, 3}, {242, 2, 0}});
    const auto height = [](const std::string& heading) { return "=SETF(\"HEIGHT\"," + heading + "!Height)"; };
    std::string valueData3;
    sqlite3_stmt* select = nullptr;
    bench::Check(sqlite3_prepare_v2(db, SelectRows().c_str(), -1, &select, nullptr), db);
    for (int row = 0; sqlite3_step(select) == SQLITE_ROW; ++row) {
      const double top = 9.75 - 0.25 * row;
      const auto text = [select](int c) {
        const unsigned char* value = sqlite3_column_text(select, c);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
      };
      // Each page of the list form gets the row's tag and its fields' values.
      for (std::size_t p = 0; p < formPages_.size(); ++p) {
        const auto page = drawing->Pages()->Item(ole::Variant(static_cast<std::int32_t>(p + 1)));
        const auto tag = page->Place(master, 3, 3);
        tag->WriteFormulas(ends, ole::SafeArray::OfStrings({tagX_ + " in.", Inches(top - 0.25), tagX_ + " in.",
                                                            Inches(top), height(tagHeading_)}, 1), 4);
        tag->SetText(text(0));
        std::shared_ptr<tavlo::TavloShape> previous;
        for (const auto& [field, heading] : formPages_[p].columns) {
          const auto cell = page->Place(master, 3, 3);
          std::vector<std::string> formulas(4);
          const std::string& x = formPages_[p].valueX;
          if (!previous) formulas = {x + " in.", Inches(top - 0.25), x + " in.", Inches(top)};
          formulas.push_back(height(heading));
          cell->WriteFormulas(ends, ole::SafeArray::OfStrings(formulas, 1), 4);
          cell->CellByName("Char.Style")->SetFormula("0");
          cell->SetText(text(field));
          if (valueData3.empty()) {
            ledgery::CShapeParser parser;
            parser.SetData3(cell->Data3());
            parser.SetShapeType(ledgery::pidTypeListField);
            parser.SetFieldName("ValueShapes");
            parser.UpdateData();
            valueData3 = parser.Data3();
          }
          cell->SetData3(valueData3);
          if (previous) {
            cell->CellByName("EndX")->AttachTo(previous->CellByName("Connections.X1"));
            cell->CellByName("BeginX")->AttachTo(previous->CellByName("Connections.X2"));
          }
          previous = cell;
        }
      }
    }
    sqlite3_finalize(select);
    drawing->SaveAs(file);
    drawing->Close();
    const Seconds seconds = watch.Elapsed();
    sqlite3_close(db);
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
    sqlite3_stmt* select = nullptr;
    bench::Check(sqlite3_prepare_v2(db, SelectRows().c_str(), -1, &select, nullptr), db);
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
  // Seconds for one generation with the output option to the file it makes.
  Seconds GenerateInto(const char* option, const std::string& file) {
    fs::remove(file);
    // The drawing's window is made the active one, as the user clicks it: a
    // generation leaves the list stencil's window active.
    window_->Activate();
    driver->OnForm("dlgGenerateList", [option](Form& f) {
      f.Get<forms::ComboBox>("cmbListForm").UserPick(kListForm);
      f.Get<forms::OptionButton>("optInclude", std::int16_t{3}).UserClick();
      f.Get<forms::OptionButton>(option).UserClick();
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
    if (Messages() != std::vector<std::string>{"The list has been created."} || !fs::exists(file))
      throw std::runtime_error("the list was not made: " + (Messages().empty() ? "" : Messages().back()));
    return seconds;
  }

  static constexpr std::int32_t kOpenDocked = 4;
  static constexpr std::int32_t kOpenNewFromTemplate = 9;

  // The rows of the list in its order: the tag and the ten fields.
  static std::string SelectRows() {
    std::string sql = "SELECT Tag";
    for (int f = 1; f <= kFields; ++f) sql += ", \"" + FieldName(f) + "\"";
    return sql + " FROM \"" + std::string(kDatasheet) + "\" ORDER BY Tag, _RecordID";
  }
  static std::string Inches(double value) {
    return ole::FormatNumber(value, ole::Locale::Invariant()) + " in.";
  }

  // The heading shapes of the list form, page by page: the fields' names
  // and the X of the leftmost; and the tag's name and X, the last one's, as
  // the cells under them refer to them.
  void ReadHeadings() {
    const auto form = host->Documents()->OpenWithFlags(formPath_, kOpenNewFromTemplate);
    const auto pages = form->Pages();
    int found = 0;
    for (std::int32_t p = 1; p <= pages->Count(); ++p) {
      FormPage& page = formPages_.emplace_back();
      double leftmost = 1e9;
      const auto shapes = pages->Item(ole::Variant(p))->Shapes();
      for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
        const auto shape = shapes->Item(ole::Variant(i));
        ledgery::CShapeParser parser;
        parser.SetData3(shape->Data3());
        if (parser.ShapeType() != ledgery::pidTypeListField) continue;
        const double x = shape->CellByName("BeginX")->ValueIn(ole::Variant(std::int16_t{65}));
        if (parser.FieldName() == "Tag") {
          tagHeading_ = shape->Name();
          tagX_ = ole::FormatNumber(x, ole::Locale::Invariant());
          continue;
        }
        for (int f = 1; f <= kFields; ++f)
          if (parser.FieldName() == FieldName(f)) page.columns.emplace_back(f, shape->Name()), ++found;
        if (x < leftmost) leftmost = x, page.valueX = ole::FormatNumber(x, ole::Locale::Invariant());
      }
    }
    form->SetIsSaved(true);
    form->Close();
    if (tagHeading_.empty() || found != kFields) throw std::runtime_error("the list form lacks a heading");
  }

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
    formPath_ = form->FilePath();
    form->Close();
    host->Documents()->Item(ole::Variant("List.kxs"))->Close();
  }
  std::shared_ptr<tavlo::TavloWindow> window_;  // the drawing's
  std::string formPath_;                        // the list form
  // A page of the list form: its fields (numbers and heading shapes) left to
  // right as they were read, and the X of the leftmost.
  struct FormPage {
    std::vector<std::pair<int, std::string>> columns;
    std::string valueX;
  };
  std::vector<FormPage> formPages_;
  std::string tagHeading_, tagX_;  // the last tag heading's name and X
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

// The list into a drawing, against its floor of the host's own calls.
class DrawingSession : public Session {
 public:
  explicit DrawingSession(int components) : Session(components) {}
  Seconds Floor() { return DrawingFloor(); }
};

void BM_DrawingRatios(benchmark::State& state) {
  bench::Ratios::Measure<DrawingSession>(state, 1000, [](DrawingSession& s) { return s.GenerateDrawing(); })
      .Report(state, "drawing", "1k", "ratio_drawing", "linearity_drawing");
}
BENCHMARK(BM_DrawingRatios)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
