/*
 * Edits tag substitution tables, each a list of field values with the text that replaces them,
 * either in a master list or beside a grid that assigns a table to each tag field. LaunchDialog
 * loads the tables from the database into tables_, sets up the controls, shows the form modally
 * and, unless cancelled, writes the tables back. One table at a time is on screen: ShowTable
 * copies it into the grid, and CommitTable copies the grid back into tables_ when changed_ is set.
 * Code that refills controls sets filling_ so that the event handlers ignore the events it causes.
 */
#include "FormbayDLL/Commands/frmSubstitutions.h"

#include <algorithm>

#include "Automation/Collection.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "LedgeryDLL/Database/CLedgery.h"

namespace formbay {
namespace {

using forms::ComboBox;
using forms::CommandButton;
using forms::FlexGrid;
using forms::Frame;
using forms::Label;

constexpr std::int32_t kMasterHelp = 1050;
constexpr std::int32_t kAssignmentHelp = 1057;
constexpr const char* kDefaultValue = "_Default";  // the row of every value without its own

// The list entries of the form, read from the string table of the part.
std::string NoneName(const DialogsPart& part) { return part.LoadResString(str::kNoneEntry); }
std::string NewTableName(const DialogsPart& part) { return part.LoadResString(str::kNewTable); }
std::string NoMatchText(const DialogsPart& part) { return part.LoadResString(str::kNoMatch); }
std::string NewValueText(const DialogsPart& part) { return part.LoadResString(str::kNewValue); }

// The size test must come first: std::equal walks b for as long as a lasts and would run past a
// shorter b. The characters are taken as unsigned because std::tolower is undefined for negative
// values. "Oak" and "OAK" are the same text, "Oak" and "Oaks" are not.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Accepts both forms of the no-match value: the stored key and the text the grid shows for it.
// Both comparisons are exact, unlike SameText.
bool IsNoMatch(const DialogsPart& part, const std::string& value) {
  return value == kDefaultValue || value == NoMatchText(part);
}

std::string SolutionName(const DialogsPart& part) { return part.Globals().LocNames()->SolutionName(); }

// Keeps the order of the texts. SaveTables passes values and substitutions as two collections, so
// a value and its substitution are paired by position alone.
ole::Collection CollectionOf(const std::vector<std::string>& texts) {
  ole::Collection collection;
  for (const std::string& text : texts) collection.Add(ole::Variant(text));
  return collection;
}

}  // namespace

// Creates and places the controls and connects their events. The handlers use tableGrid_ and
// fieldGrid_, which exist only from Form_Load to Form_Unload.
void frmSubstitutions::Build() {
  using namespace forms;
  FixedDialog(*this, "Tag Substitutions", 7905, 5160);

  Add<Label>("lblInstructions")->Move(120, 120, 7692, 492);
  Add<Label>("lblFields")->Move(120, 720);
  auto fieldGrid = Add<FlexGrid>("FieldGrid");
  fieldGrid->Move(120, 960);
  fieldGrid->RowColChange.Connect([this] { FieldGrid_RowColChange(); });
  auto combo = Add<ComboBox>("cmbSubTables");
  combo->Style(vbComboDropdownList);
  combo->Move(120, 960, 1800, 288);
  // While SetupDialog, AddNewTable or RemoveTable alter the list, filling_ keeps a Click from
  // showing a table. SelectInCombo does not set it, so a Click raised by its selection does reach
  // ShowTable.
  combo->Click.Connect([this] {
    if (!filling_) ShowTable(Get<ComboBox>("cmbSubTables").Text());
  });
  auto frame = Add<Frame>("fraTable");
  frame->Move(3360, 720, 3132, 3612);
  auto tableGrid = Add<FlexGrid>("TableGrid");
  // The grid becomes a child of the frame before it is moved, so 120, 240 counts from the frame's
  // corner and not from the form's.
  tableGrid->Container(frame.get());
  tableGrid->Move(120, 240);
  tableGrid->GotFocus.Connect([this] { UpdateDeleteRow(); });
  tableGrid->RowColChange.Connect([this] { UpdateDeleteRow(); });

  auto deleteRow = AddButton(*this, "cmdDeleteRow", "&Delete Row", 6600, 960);
  deleteRow->Enabled(false);
  deleteRow->Click.Connect([this] { RemoveTableRow(); });
  AddButton(*this, "cmdClearTable", "&Clear Table", 6600, 1440)->Click.Connect([this] {
    ClearTableRows();
  });
  AddButton(*this, "cmdDeleteTable", "Delete Ta&ble", 6600, 1920)->Click.Connect([this] {
    RemoveTable();
  });

  auto dark = Add<Line>("Line1");
  dark->Points(120, 4545, 7770, 4545);
  dark->BorderColor(kSysInactiveTitle);
  auto light = Add<Line>("Line2");
  light->Points(120, 4560, 7770, 4560);
  light->BorderColor(kSysWindowBackground);

  for (const char* name : {"cmdFieldDropButton", "cmdTableDropButton"})
    Add<CommandButton>(name)->Visible(false);
  for (const char* name : {"cmbFieldDropDown", "cmbTableDropDown"}) {
    auto list = Add<ComboBox>(name);
    list->Style(vbComboDropdownList);
    list->Visible(false);
  }
  // The drop button and list of the table grid live in the same frame as the grid. Form_Load also
  // gives the frame's position to the grid's controller.
  Get<CommandButton>("cmdTableDropButton").Container(frame.get());
  Get<ComboBox>("cmbTableDropDown").Container(frame.get());

  AddHelpButton(*this, *this, 120, 4680, [this] { return HelpTopic(); });
  // The order matters: the grids are validated before CommitTable and ReadAssignments take the
  // cell texts. The table on screen has to be committed here because its latest edits are in the
  // grid and not yet in tables_. The database is written later, by LaunchDialog, once the modal
  // Show returns.
  AddButton(*this, "cmdOK", "OK", 5325, 4680)->Click.Connect([this] {
    tableGrid_->ValidateControl();
    if (!master_) fieldGrid_->ValidateControl();
    CommitTable();
    if (!master_) ReadAssignments();
    Hide();
  });
  // Nothing is committed. LaunchDialog sees cancelStatus_ and returns before SaveTables, so edits
  // already in tables_ do not reach the database either, and assignments_ does not take the
  // choices made in the field grid.
  AddButton(*this, "cmdCancel", "Cancel", 6600, 4680)->Click.Connect([this] {
    cancelStatus_ = true;
    Hide();
  });
}

// Wraps the two plain grids in their controllers. SetupDialog fills the grids through these
// controllers, so this must have run before it.
void frmSubstitutions::Form_Load() {
  corva::SetProperFont(*this);
  const auto prepare = [](FlexGrid& grid) {
    grid.Option51(false);
    grid.AllowUserResizing(0);
    grid.GridColor(forms::kColorBlack);
    grid.GridColorFixed(forms::kColorBlack);
    grid.GridLinesFixed(forms::flexGridInset);
  };
  auto& fieldGrid = Get<FlexGrid>("FieldGrid");
  auto& tableGrid = Get<FlexGrid>("TableGrid");
  prepare(fieldGrid);
  prepare(tableGrid);
  fieldGrid_ = std::make_unique<cNewGridControl>(ContextRef());
  fieldGrid_->MoveOnEnter(cNewGridControl::kMoveDown);
  fieldGrid_->ResizeBehavior(0);
  fieldGrid_->InitializeGridControl(*this, fieldGrid, Get<CommandButton>("cmdFieldDropButton"),
                                    Get<ComboBox>("cmbFieldDropDown"));
  tableGrid_ = std::make_unique<cNewGridControl>(ContextRef());
  tableGrid_->MoveOnEnter(cNewGridControl::kMoveDown);
  tableGrid_->ResizeBehavior(0);
  // The table grid sits inside fraTable while the field grid sits on the form itself, so only this
  // controller is told an offset. It is read from the frame, which keeps it right if Build places
  // the frame elsewhere.
  tableGrid_->FrameOffsetLeft(Get<Frame>("fraTable").Left());
  tableGrid_->FrameOffsetTop(Get<Frame>("fraTable").Top());
  tableGrid_->InitializeGridControl(*this, tableGrid, Get<CommandButton>("cmdTableDropButton"),
                                    Get<ComboBox>("cmbTableDropDown"));
  // The controllers have just been replaced, so connections made to earlier ones are dropped
  // before the new ones are added.
  connections_.clear();
  connections_.emplace_back(fieldGrid_->DataChanged.Connect(
      [this](std::int32_t r, std::int32_t c, const std::string& old, const std::string& now) {
        FieldGridController_DataChanged(r, c, old, now);
      }));
  connections_.emplace_back(tableGrid_->DataChanged.Connect(
      [this](std::int32_t r, std::int32_t c, const std::string& old, const std::string& now) {
        TableGridController_DataChanged(r, c, old, now);
      }));
}

// The close box counts as Cancel, as in the library's other dialogs.
void frmSubstitutions::Form_QueryUnload(bool&, std::int16_t unloadMode) {
  if (unloadMode == forms::vbFormControlMenu) cancelStatus_ = true;
}

void frmSubstitutions::Form_Unload(bool&) {
  // The connections go first, while the controllers whose signals they belong to still exist.
  connections_.clear();
  fieldGrid_.reset();
  tableGrid_.reset();
}

std::int32_t frmSubstitutions::HelpTopic() const { return master_ ? kMasterHelp : kAssignmentHelp; }

// Callers learn the outcome from cancelStatus_. A failed load or a failed save sets it just as
// Cancel does, after the error has been shown; when loading fails the form does not appear at all.
void frmSubstitutions::LaunchDialog(bool showMasterList) {
  master_ = showMasterList;
  cancelStatus_ = false;
  if (!LoadTables()) {
    cancelStatus_ = true;
    return;
  }
  SetupDialog();
  Show(forms::vbModal);
  if (cancelStatus_) return;
  if (!SaveTables()) cancelStatus_ = true;
}

// ---- load and store ---------------------------------------------------------

bool frmSubstitutions::LoadTables() {
  tables_.clear();
  deleted_.clear();
  try {
    ole::CollectionPtr names;
    Database().GetSubstTables(names);
    for (const ole::Variant& name : *names) {
      Table table{name.ToString(), {}, {}};
      ole::CollectionPtr values;
      ole::CollectionPtr substitutions;
      Database().GetSubstTable(table.name, values, substitutions);
      // Collections count from 1. The values set the number of rows, so the substitutions
      // collection must hold at least as many items, in the same order.
      for (std::int32_t k = 1; k <= values->Count(); ++k) {
        table.values.push_back(values->Item(k).ToString());
        table.substitutions.push_back(substitutions->Item(k).ToString());
      }
      tables_.push_back(std::move(table));
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(DescriptionOf(e), corva::kMbExclamation, SolutionName(*this));
    return false;
  }
}

// Writes each table in tables_, changed or not. The first exception ends the work, is shown to the
// user and gives false, which LaunchDialog turns into a cancelled status.
bool frmSubstitutions::SaveTables() {
  try {
    for (const Table& table : tables_)
      Database().SetSubstTable(table.name, CollectionOf(table.values),
                                     CollectionOf(table.substitutions));
    // Deletion runs after the writes, so a name in both lists would lose the table just saved;
    // AddNewTable therefore takes a name made again out of deleted_. The list can also hold a
    // table that was created and removed in one showing and was never stored.
    Database().DeleteSubstTables(CollectionOf(deleted_));
    return true;
  } catch (const std::exception& e) {
    ShowMessage(DescriptionOf(e), corva::kMbExclamation, SolutionName(*this));
    return false;
  }
}

// Ignores letter case and gives null if no table matches. The pointer leads into tables_, so it
// must not be kept across an addition or removal there.
frmSubstitutions::Table* frmSubstitutions::FindTable(const std::string& name) {
  for (Table& table : tables_)
    if (SameText(table.name, name)) return &table;
  return nullptr;
}

// ---- set-up -------------------------------------------------------------------

void frmSubstitutions::SetupDialog() {
  HelpContextID(HelpTopic());
  // The combo and the field grid are placed at the same spot, so exactly one of them is visible:
  // the combo for the master list, the field grid for assignments.
  Get<CommandButton>("cmdClearTable").Visible(master_);
  Get<CommandButton>("cmdDeleteTable").Visible(master_);
  Get<ComboBox>("cmbSubTables").Visible(master_);
  Get<FlexGrid>("FieldGrid").Visible(!master_);
  Caption(LoadResString(master_ ? str::kTagSubstitutionCaption : str::kFieldSubstitutionsCaption));
  Get<Label>("lblInstructions")
      .Caption(LoadResString(master_ ? str::kMasterSubstitutionInstructions
                                     : str::kFieldSubstitutionInstructions));
  Get<Label>("lblFields")
      .Caption(
          LoadResString(master_ ? str::kSubstitutionTablesLabel : str::kTableAssignmentsLabel));

  auto& combo = Get<ComboBox>("cmbSubTables");
  combo.Move(120, 960, 1800);
  // The combo is filled even when hidden, since FillAssignmentLists takes the drop-down choices of
  // the field grid from it. The entry for no table is added only for assignments, where a field
  // may have none.
  filling_ = true;
  combo.Clear();
  if (!master_) combo.AddItem(NoneName(*this));
  combo.AddItem(NewTableName(*this));
  for (const Table& table : tables_) combo.AddItem(table.name);
  filling_ = false;
  if (!master_) {
    FillFieldGrid();
    FillAssignmentLists();
  }
  // An empty name matches no table, so the table grid starts out blank and disabled until a table
  // is chosen.
  ShowTable("");
}

void frmSubstitutions::FillFieldGrid() {
  auto& grid = Get<FlexGrid>("FieldGrid");
  const auto n = static_cast<std::int32_t>(tagFields_.size());
  // Setting the cells and the current row below would otherwise lead FieldGrid_RowColChange to
  // show a table in the middle of the fill.
  filling_ = true;
  fieldGrid_->SkipIndicate(true);
  fieldGrid_->SetGridSize(n + 1, 2, 1, 1, 8, 0);
  grid.ColWidth(0, 1440);
  grid.ColWidth(1, 1440);
  fieldGrid_->ResizeControl(false);
  fieldGrid_->SetGridCellText(0, 0, LoadResString(str::kTagFieldHeading));
  fieldGrid_->SetGridCellText(0, 1, "Assigned Table");
  FormatCell(grid, 0, 0, true, forms::flexAlignCenterCenter);
  FormatCell(grid, 0, 1, true, forms::flexAlignCenterCenter);
  for (std::int32_t r = 1; r <= n; ++r) {
    // Fields without an assignment get the entry for no table. With three fields and one
    // assignment, rows 2 and 3 each append one, so assignments_[r - 1] exists for each row.
    if (static_cast<std::int32_t>(assignments_.size()) < r) assignments_.push_back(NoneName(*this));
    fieldGrid_->SetGridCellText(r, 0, tagFields_[r - 1]);
    fieldGrid_->SetGridCellText(r, 1, assignments_[r - 1]);
    fieldGrid_->SetGridCellType(r, 1, cNewGridControl::kDropDown);
    FormatCell(grid, r, 0, false, forms::flexAlignLeftCenter);
    FormatCell(grid, r, 1, false, forms::flexAlignLeftCenter);
  }
  // With no tag fields the grid has just its header, and there is no row 1 to select.
  if (n > 0) {
    grid.Row(1);
    grid.Col(1);
  }
  fieldGrid_->SkipIndicate(false);
  filling_ = false;
}

// Every assigned-table cell offers the combo's whole list.
void frmSubstitutions::FillAssignmentLists() {
  const auto list = ole::Variant(ole::SafeArray::OfStrings(Get<ComboBox>("cmbSubTables").Items()));
  for (std::int32_t r = 1; r <= static_cast<std::int32_t>(tagFields_.size()); ++r)
    fieldGrid_->SetCellDataList(r, 1, list);
}

// ---- the shown table ------------------------------------------------------------

void frmSubstitutions::ShowTable(const std::string& name) {
  // Must come before anything else changes: the grid still holds the rows of the table named by
  // shown_, and edits not copied now would be lost when the grid is refilled.
  CommitTable();
  // The entry for a new table is a command and not a name. AddNewTable asks for a name and brings
  // up the new table, or the previous one if the prompt is cancelled, so lastChosen_ must not be
  // overwritten here.
  if (name == NewTableName(*this)) {
    AddNewTable();
    return;
  }
  lastChosen_ = name;
  Get<Frame>("fraTable").Caption(LoadResString(str::kSubstitutionTableLabel) + name);
  // A name no table has (a format may name a table since emptied) shows no table.
  const Table* table = name == NoneName(*this) || name.empty() ? nullptr : FindTable(name);
  const bool present = table != nullptr;
  Get<Frame>("fraTable").Enabled(present);
  tableGrid_->Enabled(present);
  Get<CommandButton>("cmdDeleteTable").Enabled(present);
  Get<CommandButton>("cmdClearTable").Enabled(present);
  if (present) {
    shownValues_ = table->values;
    shownSubstitutions_ = table->substitutions;
    // Takes the table's own spelling, which can differ in letter case from the name asked for. An
    // empty shown_ means that no table is on screen, and CommitTable and UpdateDeleteRow rely on
    // that.
    shown_ = table->name;
    FillTableGrid();
  } else {
    shownValues_.clear();
    shownSubstitutions_.clear();
    shown_.clear();
    ShowNoTable();
  }
  Get<CommandButton>("cmdDeleteRow").Enabled(false);
  // The grid now matches the stored table, so CommitTable has nothing to do until the next edit.
  changed_ = false;
}

// The table grid with its rows and its header; the caller fills the rest
// and ends the filling.
void frmSubstitutions::ResetTableGrid(std::int32_t rows, std::int32_t rowsShown) {
  auto& grid = Get<FlexGrid>("TableGrid");
  // Both this flag and SkipIndicate are still on when the method returns. A caller that did not
  // switch them off would leave the form deaf to selections.
  filling_ = true;
  tableGrid_->SkipIndicate(true);
  tableGrid_->SetGridSize(rows, 2, 1, 0, rowsShown, 0);
  grid.ColWidth(0, 1350);
  grid.ColWidth(1, 1350);
  tableGrid_->ResizeControl(true);
  tableGrid_->SetGridCellText(0, 0, LoadResString(str::kFieldValueHeading));
  tableGrid_->SetGridCellText(0, 1, LoadResString(str::kTagValueHeading));
  FormatCell(grid, 0, 0, true, forms::flexAlignCenterCenter);
  FormatCell(grid, 0, 1, true, forms::flexAlignCenterCenter);
}

void frmSubstitutions::FillTableGrid() {
  auto& grid = Get<FlexGrid>("TableGrid");
  const auto n = static_cast<std::int32_t>(shownValues_.size());
  // One header row, one row for each value and the closing row for a new value: three values give
  // five rows, numbered 0 to 4, with the new-value row at 4.
  ResetTableGrid(n + 2, 11);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t r = i + 1;
    const bool noMatch = IsNoMatch(*this, shownValues_[i]);
    tableGrid_->SetGridCellText(r, 0, noMatch ? NoMatchText(*this) : shownValues_[i]);
    // The no-match value itself cannot be retyped, but its substitution in column 1 can.
    tableGrid_->SetGridCellType(r, 0, noMatch ? cNewGridControl::kNotEditable
                                              : cNewGridControl::kEditBox);
    tableGrid_->SetGridCellText(r, 1, shownSubstitutions_[i]);
    tableGrid_->SetGridCellType(r, 1, cNewGridControl::kEditBox);
    FormatCell(grid, r, 0, false, forms::flexAlignLeftCenter);
    FormatCell(grid, r, 1, false, forms::flexAlignLeftCenter);
  }
  tableGrid_->SetGridCellText(n + 1, 0, NewValueText(*this));
  tableGrid_->SetGridCellType(n + 1, 0, cNewGridControl::kEditBox);
  // A substitution cannot be entered until the row has a value; typing one makes AddValueRow turn
  // it into an ordinary row.
  tableGrid_->SetGridCellType(n + 1, 1, cNewGridControl::kNotEditable);
  FormatCell(grid, n + 1, 0, false, forms::flexAlignLeftCenter);
  // Starts on the row after the first value. With no values n + 1 is 1, so the new-value row is
  // selected and not a row past the end.
  grid.Row(std::min<std::int32_t>(2, n + 1));
  grid.Col(0);
  tableGrid_->SkipIndicate(false);
  filling_ = false;
}

void frmSubstitutions::ShowNoTable() {
  auto& grid = Get<FlexGrid>("TableGrid");
  ResetTableGrid(8, 0);
  for (std::int32_t r = 1; r < 8; ++r)
    for (std::int32_t c = 0; c < 2; ++c) {
      // CellBackColor acts on the current cell, so each cell is made current before it is
      // coloured.
      grid.Row(r);
      grid.Col(c);
      grid.CellBackColor(forms::kSysWindowBackground);
    }
  grid.Row(1);
  grid.Col(0);
  tableGrid_->SkipIndicate(false);
  filling_ = false;
}

// Copies the table grid's rows into the shown table: rows whose value is
// empty are dropped, "<No Match>" is kept as "_Default". The last grid row
// is the "<New Value>" row, unless `upToRow` names another last row to read.
void frmSubstitutions::CommitTable(std::int32_t upToRow, std::int32_t skipRow) {
  // AddValueRow and RemoveTableRow set changed_ before they call this, as the commit would
  // otherwise be skipped and the grid refilled from old rows.
  if (shown_.empty() || !changed_) return;
  Table* table = FindTable(shown_);
  if (!table) return;
  // Of five rows, Rows() - 2 gives 3, so rows 1 to 3 are read and the new-value row 4 is left out.
  const std::int32_t last = upToRow >= 0 ? upToRow : Get<FlexGrid>("TableGrid").Rows() - 2;
  shownValues_.clear();
  shownSubstitutions_.clear();
  for (std::int32_t r = 1; r <= last; ++r) {
    if (r == skipRow) continue;
    std::string value = tableGrid_->GetGridCellText(r, 0);
    if (value.empty()) continue;
    if (value == NoMatchText(*this)) value = kDefaultValue;
    shownValues_.push_back(value);
    shownSubstitutions_.push_back(tableGrid_->GetGridCellText(r, 1));
  }
  // The shown copies and the table are updated together: FillTableGrid draws from the copies,
  // SaveTables writes the tables.
  table->values = shownValues_;
  table->substitutions = shownSubstitutions_;
}

// A value equal to another value of the table apart from letter case (the
// no-match row's "_Default" included) would make the table unreadable.
bool frmSubstitutions::IsDuplicateValue(std::int32_t row, const std::string& value) {
  if (value.empty()) return false;
  // Typed and existing values are both turned into the stored key, so the no-match text and
  // "_Default" collide with each other.
  const std::string typed = value == NoMatchText(*this) ? kDefaultValue : value;
  const std::int32_t rows = Get<FlexGrid>("TableGrid").Rows();
  for (std::int32_t r = 1; r < rows - 1; ++r) {
    // The edited row is passed over, since it would match its own new text. The loop also stops
    // short of the new-value row.
    if (r == row) continue;
    std::string other = tableGrid_->GetGridCellText(r, 0);
    if (other == NoMatchText(*this)) other = kDefaultValue;
    if (SameText(other, typed)) return true;
  }
  return false;
}

void frmSubstitutions::TableGridController_DataChanged(std::int32_t row, std::int32_t col,
                                                       const std::string& old,
                                                       const std::string& now) {
  if (col == 0 && IsDuplicateValue(row, now)) {
    ShowMessage(LoadResString(str::kTableNameExists), corva::kMbInformation, SolutionName(*this));
    // The rejected text is replaced by the old one, and the return leaves changed_ as it was.
    tableGrid_->SetGridCellText(row, col, old);
    return;
  }
  changed_ = true;
  // The old text tells that the new-value row was edited. If that row was merely emptied, the
  // commit drops it and the refill puts the new-value text back.
  if (col == 0 && old == NewValueText(*this)) AddValueRow();
}

// The value typed into the "<New Value>" row becomes a row of the table,
// and a fresh "<New Value>" row follows it.
void frmSubstitutions::AddValueRow() {
  auto& grid = Get<FlexGrid>("TableGrid");
  const std::int32_t top = grid.TopRow();
  changed_ = true;
  // Here the last row counts as data. With five rows, rows 1 to 4 are read; the refill then makes
  // six, with the new-value row at 5.
  CommitTable(grid.Rows() - 1);
  FillTableGrid();
  const std::int32_t last = grid.Rows() - 1;
  // Scrolls one row further than before the refill, to follow the row just added, but not beyond
  // the last row.
  grid.TopRow(std::min(top + 1, last));
  grid.Row(last);
  grid.Col(0);
}

void frmSubstitutions::RemoveTableRow() {
  auto& grid = Get<FlexGrid>("TableGrid");
  const std::int32_t row = grid.Row();
  const std::int32_t col = grid.Col();
  changed_ = true;
  // The -1 keeps the usual last row, and the selected row is skipped. The row is thus deleted by
  // rebuilding the table without it.
  CommitTable(-1, row);
  FillTableGrid();
  // The same index now holds the row that followed the deleted one. The refill can lose more than
  // one row, because the commit also drops rows with an empty value, so the index is checked
  // first.
  if (row < grid.Rows()) grid.Row(row);
  grid.Col(col);
  grid.SetFocus();
  // Called directly because filling_ silenced it during the refill; the selection may now be on
  // the new-value row, which cannot be deleted.
  UpdateDeleteRow();
}

// Row 1 (normally the no-match row) and the "<New Value>" row stay.
void frmSubstitutions::UpdateDeleteRow() {
  if (filling_) return;
  const auto& grid = Get<FlexGrid>("TableGrid");
  Get<CommandButton>("cmdDeleteRow").Enabled(!shown_.empty() && grid.Row() > 1 &&
                                             grid.Row() < grid.Rows() - 1);
}

// Rebuilds only the grid. The table in tables_ keeps its rows until the next CommitTable, which
// reads just row 1 of the three and stores it as "_Default".
void frmSubstitutions::ClearTableRows() {
  auto& grid = Get<FlexGrid>("TableGrid");
  ResetTableGrid(3, 11);
  tableGrid_->SetGridCellText(1, 0, NoMatchText(*this));
  tableGrid_->SetGridCellType(1, 1, cNewGridControl::kEditBox);
  tableGrid_->SetGridCellText(2, 0, NewValueText(*this));
  tableGrid_->SetGridCellType(2, 0, cNewGridControl::kEditBox);
  grid.Row(2);
  grid.Col(0);
  tableGrid_->SkipIndicate(false);
  filling_ = false;
  changed_ = true;
}

void frmSubstitutions::RemoveTable() {
  // A copy is needed, as shown_ is cleared below while the name is still in use.
  const std::string name = shown_;
  if (ShowMessage(LoadResString(str::kAskDeleteTable) + name,
                  corva::kMbYesNoCancel | corva::kMbQuestion,
                  LoadResString(str::kDeleteTableTitle)) != corva::kIdYes)
    return;
  std::erase_if(tables_, [&](const Table& t) { return SameText(t.name, name); });
  deleted_.push_back(name);
  // With no shown table, the CommitTable at the start of ShowTable does not try to write back the
  // rows of the removed one.
  shown_.clear();
  auto& combo = Get<ComboBox>("cmbSubTables");
  const std::int16_t removed = combo.ListIndex();
  // Entries that are not tables: the one for a new table, and for assignments also the one for
  // none. With the new-table entry, A and B in the master list, removing B at index 2 leaves two
  // entries and selects min(2, 1) = 1, which is A. Once no table is left the selection is cleared.
  const std::int16_t fixedEntries = master_ ? 1 : 2;
  filling_ = true;
  if (removed >= 0) combo.RemoveItem(removed);
  if (combo.ListCount() > fixedEntries && removed >= 0)
    combo.ListIndex(std::min<std::int16_t>(removed, combo.ListCount() - 1));
  else
    combo.ListIndex(-1);
  filling_ = false;
  // Clicks were muted during the removal, so the neighbouring table, or none, is shown by this
  // call.
  ShowTable(combo.ListIndex() >= 0 ? combo.Text() : std::string());
}

// ---- a new table ------------------------------------------------------------------

void frmSubstitutions::AddNewTable() {
  std::string name;
  for (;;) {
    // The proposed number is the table count plus one, so two tables propose 3. It may already be
    // taken, in which case accepting it brings the message and a new prompt. An empty answer
    // counts as cancelling.
    name =
        ShowInputBox(LoadResString(str::kTableNamePrompt), LoadResString(str::kAddTableTitle),
                     LoadResString(str::kTableNameProposal) + std::to_string(tables_.size() + 1));
    if (name.empty()) {
      RestoreAfterCancelledName();
      return;
    }
    // "<None>" and "<New Table>" stand for no table and for this prompt:
    // a table so named could never be shown or assigned.
    if (!FindTable(name) && !SameText(name, NoneName(*this)) && !SameText(name, NewTableName(*this))) break;
    ShowMessage(LoadResString(str::kTableNameExists), corva::kMbInformation, SolutionName(*this));
  }
  // A table deleted earlier in this showing and made again is no longer deleted.
  std::erase_if(deleted_, [&](const std::string& d) { return SameText(d, name); });
  // A new table starts with the no-match row alone, which puts that row at 1, where
  // UpdateDeleteRow protects it.
  tables_.push_back(Table{name, {kDefaultValue}, {""}});
  lastChosen_ = name;
  auto& combo = Get<ComboBox>("cmbSubTables");
  filling_ = true;
  combo.AddItem(name);
  filling_ = false;
  // In the master list, selecting the entry brings up the table through the combo's Click. For
  // assignments the combo is hidden, so the cell lists are rebuilt with the new name, the current
  // field's cell receives it and the table is shown directly.
  if (master_) {
    SelectInCombo(name);
  } else {
    FillAssignmentLists();
    fieldGrid_->SetGridCellText(Get<FlexGrid>("FieldGrid").Row(), 1, name);
    ShowTable(name);
  }
  // Comes last because ShowTable clears the flag.
  changed_ = true;
}

// The prompt was cancelled: the table shown before comes back, and a
// field's cell gets back the table it held before "<New Table>".
void frmSubstitutions::RestoreAfterCancelledName() {
  // The cell is restored only when the prompt came from a change in that cell, as fieldCellBefore_
  // belongs to that change.
  if (!master_ && choosingInFieldCell_)
    fieldGrid_->SetGridCellText(Get<FlexGrid>("FieldGrid").Row(), 1, fieldCellBefore_);
  SelectInCombo(lastChosen_);
}

// Selects the first entry equal to the name (exact comparison), or none.
void frmSubstitutions::SelectInCombo(const std::string& name) {
  auto& combo = Get<ComboBox>("cmbSubTables");
  std::int16_t found = -1;
  for (std::int16_t i = 0; i < combo.ListCount(); ++i)
    if (combo.List(i) == name) {
      found = i;
      break;
    }
  // An index of -1 clears the selection, as happens when lastChosen_ is still empty.
  combo.ListIndex(found);
}

// ---- the field grid ------------------------------------------------------------------

void frmSubstitutions::FieldGrid_RowColChange() {
  // The grid control outlives its controller, so the event may arrive while fieldGrid_ is null.
  if (filling_ || !fieldGrid_) return;
  const auto& grid = Get<FlexGrid>("FieldGrid");
  if (grid.Col() == 1 && grid.Row() > 0) ShowTable(grid.TextMatrix(grid.Row(), 1));
}

void frmSubstitutions::FieldGridController_DataChanged(std::int32_t row, std::int32_t col,
                                                       const std::string& old,
                                                       const std::string& now) {
  if (col != 1 || row < 1) return;
  fieldCellBefore_ = old;
  // ShowTable may open the name prompt. The flag lets RestoreAfterCancelledName know that this
  // cell now reads as the new-table entry and must get its old text back.
  choosingInFieldCell_ = true;
  ShowTable(now);
  choosingInFieldCell_ = false;
}

// Rebuilds the list with one entry per tag field, in field order, so surplus assignments from the
// caller are dropped. It runs on OK only.
void frmSubstitutions::ReadAssignments() {
  assignments_.clear();
  for (std::int32_t r = 1; r <= static_cast<std::int32_t>(tagFields_.size()); ++r)
    assignments_.push_back(fieldGrid_->GetGridCellText(r, 1));
}

}  // namespace formbay
