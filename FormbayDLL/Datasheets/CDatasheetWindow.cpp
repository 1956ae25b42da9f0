/*
 * Shows the fields of the selected components in a docked grid and writes edited cells to the
 * database. ReadSelectedComponents groups the selection by datasheet, CollectFieldRows turns the
 * datasheets' fields into rows, and BuildGrid sizes and fills the grid; they must run in that
 * order, as each works on the lists the one before it left. Positions in those lists are the
 * grid's rows and, shifted by two, its columns, so events from the form are traced back to a
 * component and field through them. Notices from outside find their cells through the index maps.
 * HideWindow stores the place that the next ShowWindow starts from.
 */
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Datasheets/dlgDatasheetWindow.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Grid/cNewGridControl.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Common/WindowDefs.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/mText.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace formbay {
namespace {

// Separates the parts of a row key. mForm_DataChanged cuts a key at its first tab to get the field
// name back, so the name has to stay the first part.
constexpr char kTab = '\t';
constexpr const char* kPlacementKey = "DatasheetWindow";
constexpr std::int32_t kDefaultState = 32;
constexpr std::int32_t kAnchoredFlag = 0x08000000;  // added to the stored state when shown
// Cleared from the state before HideWindow stores it. The mask covers kAnchoredFlag, so ShowWindow
// can add the flag again without a carry: 0x08000020 is stored as 0x20, which is 32, and becomes
// 0x08000020 at the next showing.
constexpr std::int32_t kStateBitsNotKept = 0x4FFF0000;
constexpr std::int32_t kLargestSize = 8000;  // larger sizes from the host are not kept
// Part of the tag row's key, and the reason its value cells are edit boxes: LookOf then asks for
// no list, which row 0 could not supply because it has no field info.
constexpr std::int32_t kTagControlType = ledgery::dsEdit;
constexpr std::int32_t kTagRow = 0;
// Columns 0 and 1 hold the field's name and unit, so the component at position 0 is in column 2.
// Every step between a position and a grid column adds or takes off this number.
constexpr std::int32_t kFirstComponentCol = 2;
constexpr std::int32_t kNameWidth = 2000;
constexpr std::int32_t kUnitWidth = 800;
constexpr std::int32_t kValueWidth = 1200;
constexpr double kFontSize = 9;

// Width and height are in pixels; ShowWindow converts them to twips for the form.
struct Placement {
  std::int32_t left = 0, top = 0, width = 0, height = 0, state = 0;
};

// Gives "0 0 360 360 32". StoredPlacement dereferences the parsed result without a test, so this
// text must stay one that ParsePlacement accepts.
std::string DefaultPlacement() { return "0 0 360 360 " + std::to_string(kDefaultState); }

// The first five parts of the text, split at single spaces, as integers;
// nothing when there are fewer or one of them is not an integer.
std::optional<Placement> ParsePlacement(const std::string& text) {
  std::int32_t parts[5] = {};
  std::size_t start = 0;
  for (std::int32_t& part : parts) {
    // After the last part, start is one past the text's size, which is how a missing part shows.
    // "0 0 360 360" has 11 characters, so the fifth round begins at 12 and gives nothing.
    if (start > text.size()) return std::nullopt;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, part);
    // The number has to reach up to the space or the end, so "360x" and "3.5" are refused. Two
    // spaces in a row or a trailing space make an empty part, and a value too large for 32 bits
    // sets ec; both are refused as well.
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    start = end + 1;
  }
  return Placement{parts[0], parts[1], parts[2], parts[3], parts[4]};
}

// The stored placement; a stored text that is not five integers is taken as the default.
Placement StoredPlacement(const DialogsPart& part) {
  const std::string text =
      part.Globals().UserOptions()->GetWorkspaceSetting(kPlacementKey, DefaultPlacement());
  if (const auto placement = ParsePlacement(text)) return *placement;
  return *ParsePlacement(DefaultPlacement());
}

std::string RowKey(const std::string& name, std::int32_t controlType, const std::string& unit) {
  return name + kTab + std::to_string(controlType) + kTab + unit;
}

// Fields of different datasheets share one row when name, control type and display unit all agree.
std::string RowKey(const ledgery::cFieldInfo& info) {
  return RowKey(info.FieldName(), info.ControlType(), info.DisplayUnit());
}

std::string TagFieldName(const DialogsPart& part) { return part.Globals().LocNames()->TagFieldName(); }

void Waypoint(const DialogsPart& part, const char* text, const std::string& details = {}) {
  part.LogItem(KSLogTypeWaypoint, text, details);
}

void ShowWarning(const DialogsPart& part, const std::exception& e) {
  (void)part.ShowMessage(DescriptionOf(e), corva::kMbExclamation,
                             part.Globals().LocNames()->SolutionName());
}

}  // namespace

CDatasheetWindow::CDatasheetWindow(DialogsContextRef context) : DialogsPart(std::move(context)) {}

CDatasheetWindow::~CDatasheetWindow() {
  // The handlers capture this, so they are dropped before the rest is taken down.
  formConnections_.clear();
  CloseHostWindow();
}

void CDatasheetWindow::CloseHostWindow() {
  if (!objHostWindow_) return;
  // Moving the pointer out first leaves the member null, so a call that comes back here while the
  // window closes returns at once. The local copy keeps the window object alive until the end.
  const std::shared_ptr<tavlo::TavloWindow> host = std::move(objHostWindow_);
  try {
    const auto close = [&host] {
      try {
        if (!host->IsClosed()) host->Close();
      } catch (const std::exception&) {
        // The window is gone either way.
      }
    };
    // The ignore scope has to outlive the close call, hence the block around both. Without a
    // command handler there is nothing to silence, and the window is closed directly.
    if (const std::shared_ptr<corva::CCommandHandler> handler = Context().CommandHandler) {
      const corva::EventsIgnored ignored(*handler, "");
      close();
    } else {
      close();
    }
  } catch (const std::exception&) {
    // Closing ignores every error.
  }
}

// ---- show and hide ---------------------------------------------------------------

void CDatasheetWindow::ShowWindow(const corva::CDocWindowPtr& window) {
  Waypoint(*this, "cDatasheetWindow::ShowWindow");
  const Placement placement = StoredPlacement(*this);
  // The host window comes first because the form is made a child of its handle below.
  objHostWindow_ = window->TavloWindow()->SubWindows()->Add(
      Globals().LocNames()->DatasheetWindowName(), placement.state + kAnchoredFlag, ole::Variant::Missing(),
      placement.left, placement.top, placement.width, placement.height);

  mForm_ = forms::Form::New<dlgDatasheetWindow>(ContextRef());
  mForm_->Load();
  // Connections to an earlier form are dropped before the new form is connected, so the list holds
  // those of one form only.
  formConnections_.clear();
  formConnections_.emplace_back(
      mForm_->DataChanged.Connect([this](const ole::SafeArray& changes) { mForm_DataChanged(changes); }));
  formConnections_.emplace_back(
      mForm_->EditTagNumber.Connect([this](std::int32_t col) { mForm_EditTagNumber(col); }));

  ReadSelectedComponents(window);
  CollectFieldRows();

  forms::WindowManager& windows = forms::Desktop::Instance().Windows();
  const forms::Hwnd form = mForm_->hWnd();
  // Replaces the whole style, which takes off the caption and border. Windows expects WS_CHILD to
  // be set before SetParent makes a top-level window a child. The new style also lacks the visible
  // bit, so ShowWindow has to follow.
  windows.SetWindowLong(form, forms::GWL_STYLE, static_cast<std::int32_t>(forms::WS_CHILD));
  windows.SetParent(form, objHostWindow_->Handle());
  windows.ShowWindow(form, forms::SW_SHOW);
  // The stored size is in pixels while Move takes twips. At 96 dots per inch a pixel is 15 twips,
  // so 360 becomes 5400.
  const auto width = static_cast<std::int32_t>(
      mForm_->ScaleX(placement.width, forms::vbPixels, forms::vbTwips));
  const auto height = static_cast<std::int32_t>(
      mForm_->ScaleY(placement.height, forms::vbPixels, forms::vbTwips));
  mForm_->Move(0, 0, width, height);

  BuildGrid();
}

void CDatasheetWindow::HideWindow() {
  if (!objHostWindow_) return;
  Waypoint(*this, "cDatasheetWindow::HideWindow", std::to_string(objHostWindow_->WindowState));
  // An open edit is committed while the form is still connected and the component lists still
  // match the grid, so that mForm_DataChanged can write the change.
  if (objGridControl_) objGridControl_->ValidateControl();

  Placement placement;
  objHostWindow_->GetWindowRect(placement.left, placement.top, placement.width, placement.height);
  placement.state = objHostWindow_->WindowState;
  // One dimension over the limit replaces both with the stored ones, while left and top are kept
  // as read. A size of 9000 by 400 is dropped whole; exactly 8000 still passes.
  if (placement.width > kLargestSize || placement.height > kLargestSize) {
    LogItem(KSLogTypeError, "Bad size from GetWindowRect",
            "Width = " + std::to_string(placement.width) + "\r\nHeight = " +
                std::to_string(placement.height));
    const Placement stored = StoredPlacement(*this);
    placement.width = stored.width;
    placement.height = stored.height;
  }
  placement.state &= ~kStateBitsNotKept;
  // Five integers with single spaces between them, in the order ParsePlacement reads them.
  Globals().UserOptions()->StoreWorkspaceSetting(
      kPlacementKey, std::to_string(placement.left) + " " + std::to_string(placement.top) + " " +
                         std::to_string(placement.width) + " " +
                         std::to_string(placement.height) + " " + std::to_string(placement.state));

  // Both point into the form and must not outlive it. Once they are null, TagChanged and
  // RefreshComponentColumn return early, which matters because the component index keeps its
  // entries after hiding.
  objFlexGrid_ = nullptr;
  objGridControl_ = nullptr;
  formConnections_.clear();
  // The form goes before its host: destroying a parent window in Windows destroys its child
  // windows too.
  forms::Desktop::Instance().Windows().ShowWindow(mForm_->hWnd(), forms::SW_HIDE);
  mForm_->Unload();

  CloseHostWindow();
  mForm_.reset();
}

// ---- what reaches the window -----------------------------------------------------------

void CDatasheetWindow::SelectionChanged(const corva::CDocWindowPtr& window) {
  Waypoint(*this, "cDatasheetWindow::SelectionChanged");
  // Must come before Rebuild. The edit belongs to a column of the present component list, and
  // after the list is replaced the same column may stand for another component.
  if (objGridControl_) objGridControl_->ValidateControl();
  Rebuild(window);
}

void CDatasheetWindow::RefreshData() {
  Waypoint(*this, "cDatasheetWindow::RefreshData");
  // A null window makes Rebuild keep the components read last, and only rows and values are read
  // again.
  Rebuild(nullptr);
}

void CDatasheetWindow::TagChanged(const std::string&, const std::string& guid,
                                  const std::string& tag) {
  Waypoint(*this, "cDatasheetWindow::TagChanged");
  const std::int32_t col = FindComponentColumn(guid);
  // Both tests are needed: with nothing selected the grid control exists but no column is found,
  // and after HideWindow a column may be found but the control is null.
  if (col < 0 || !objGridControl_) return;
  objGridControl_->SetGridCellText(kTagRow, col, tag);
}

void CDatasheetWindow::DataChanged(const std::string& datasheet, const std::string& guid) {
  Waypoint(*this, "cDatasheetWindow::DataChanged");
  RefreshComponentColumn(datasheet, guid);
}

bool CDatasheetWindow::WindowHasFocus() { return mForm_ && mForm_->FormHasFocus(); }

void CDatasheetWindow::DoAcceleratorCommand(std::int32_t code) {
  Waypoint(*this, "Accelerator Command", std::to_string(code));
  if (mForm_) mForm_->DoAcceleratorCommand(code);
}

void CDatasheetWindow::Rebuild(const corva::CDocWindowPtr& window) {
  std::string componentKey;
  std::string rowKey;
  try {
    // Keys are remembered rather than positions, because the lists are about to be rebuilt and the
    // same component or field may land elsewhere. This has to happen before they are cleared.
    if (objFlexGrid_) {
      // A current cell in the name or unit column gives a negative number here, so no component is
      // remembered and the cell is not moved back later.
      const std::int32_t col = objFlexGrid_->Col() - kFirstComponentCol;
      const std::int32_t row = objFlexGrid_->Row();
      if (col >= 0 && col < static_cast<std::int32_t>(colComponents_.size()))
        componentKey = KeyOf(colComponents_[static_cast<std::size_t>(col)]);
      if (row >= 0 && row < static_cast<std::int32_t>(colFieldRows_.size()))
        rowKey = colFieldRows_[static_cast<std::size_t>(row)].key;
    }
  } catch (const std::exception&) {
    // A key that cannot be read stays empty.
  }

  if (window) ReadSelectedComponents(window);
  CollectFieldRows();
  BuildGrid();

  // The cell stays on its component while that is shown, on its field
  // while it has a row; a component no longer shown leaves the cell the
  // fill made current (row 1, column 2).
  try {
    // With nothing selected the index is empty, so the column is -1 and the hidden grid's current
    // cell is not touched.
    const std::int32_t col = componentKey.empty() ? -1 : FindComponentColumn(componentKey);
    if (col >= 0) {
      objFlexGrid_->Col(col);
      if (const std::int32_t row = rowKey.empty() ? -1 : FindFieldRow(rowKey); row >= 0)
        objFlexGrid_->Row(row);
    }
  } catch (const std::exception&) {
    // The cell the fill left current stays.
  }
}

// ---- components, rows and values ---------------------------------------------------------

void CDatasheetWindow::ReadSelectedComponents(const corva::CDocWindowPtr& window) {
  // The two maps hold positions in the two vectors, so all four are cleared together.
  colComponents_.clear();
  componentIndex_.clear();
  colDatasheets_.clear();
  datasheetIndex_.clear();
  componentIndex_.reserve(static_cast<std::size_t>(window->KSSelectionCount()));
  ledgery::CShapeParser parser;
  // The lists' texts are read where they are held.
  window->ForEachKSShape([&](const ole::Variant& guid, const ole::Variant& data) {
    // Data that is not a string is parsed as empty text.
    const std::string* data3 = data.StringIf();
    parser.SetData3(data3 ? std::string_view(*data3) : std::string_view());
    std::string key;
    // Shapes that are neither a process nor a proxy leave the key empty and are skipped, as is a
    // proxy without a parent.
    if (parser.ShapeType() == ledgery::pidTypeProcess) key = guid.ToText();
    if (parser.ShapeType() == ledgery::pidTypeProxy) key = parser.ParentGUID();
    // The position is entered before the component is appended below, so nothing may return
    // between the two. A component met again leaves here before any list has changed.
    if (key.empty() || !componentIndex_.try_emplace(key, colComponents_.size()).second) return;
    const std::string& datasheet = parser.DatasheetName();
    auto [found, added] = datasheetIndex_.try_emplace(datasheet, colDatasheets_.size());
    if (added) colDatasheets_.push_back({datasheet, {}, {}, {}, {}});
    Datasheet& shownIn = colDatasheets_[found->second];
    shownIn.shown.push_back(colComponents_.size());
    // Appended before its key, so keys.size() is still the place the key will take. Selecting A of
    // datasheet X, B of Y and C of X gives {0,0}, {1,0} and {0,1}; X then has the keys A, C and
    // the shown positions 0, 2.
    colComponents_.push_back({found->second, shownIn.keys.size()});
    shownIn.keys.push_back(std::move(key));
  });
}

void CDatasheetWindow::CollectFieldRows() {
  colFieldRows_.clear();
  fieldRowIndex_.clear();
  const std::string tagKey =
      RowKey(TagFieldName(*this), kTagControlType, LoadResString(str::kNone));
  // Entered ahead of all datasheets, so the tag is row 0 as kTagRow expects. Its info is null,
  // which code walking the rows has to allow for.
  fieldRowIndex_.emplace(tagKey, 0);
  colFieldRows_.push_back({tagKey, nullptr});
  // All datasheets are emptied before any is read. If one fails, those after it have no fields,
  // and FillDatasheet passes over them instead of using row numbers of the previous build.
  for (Datasheet& datasheet : colDatasheets_) {
    datasheet.fields.clear();
    datasheet.rows.clear();
  }
  try {
    for (Datasheet& datasheet : colDatasheets_) CollectDatasheet(datasheet);
  } catch (const std::exception& e) {
    // The grid shows the rows collected so far, and the values of their datasheets.
    ShowWarning(*this, e);
  }
}

void CDatasheetWindow::CollectDatasheet(Datasheet& datasheet) {
  std::vector<std::string> fields = Project().GetFieldList(ledgery::dbQuickData, datasheet.name);
  // A datasheet that shows no field adds no row; its components keep their
  // columns, without values.
  if (fields.empty()) return;
  // The infos must match the fields place by place: the rows found from infos[j] later receive the
  // text read for fields[j].
  const std::vector<ledgery::cFieldInfoPtr> infos = Project().GetFieldInfo(datasheet.name, fields);
  std::vector<std::string> rowKeys;
  rowKeys.reserve(infos.size());
  for (const ledgery::cFieldInfoPtr& info : infos) rowKeys.push_back(RowKey(*info));
  const std::string tagName = TagFieldName(*this);
  // The row number is the list's size before the append. With only the tag row present, the first
  // new field gets row 1; a key that already exists is not appended, and its row is shared. A
  // field with the tag's name adds no row.
  for (std::size_t j = 0; j < infos.size(); ++j)
    if (infos[j]->FieldName() != tagName &&
        fieldRowIndex_.emplace(rowKeys[j], colFieldRows_.size()).second)
      colFieldRows_.push_back({rowKeys[j], infos[j]});
  // Its tag field gives the tag row when it has the tag row's key.
  for (const std::string& key : rowKeys) datasheet.rows.push_back(FindFieldRow(key));
  // Set last, since a non-empty field list tells FillDatasheet that the rows are complete. An
  // exception further up leaves it empty.
  datasheet.fields = std::move(fields);
}

// Gives the grid column, not the position in the list. Real columns start at 2, so -1 cannot be
// mistaken for one.
std::int32_t CDatasheetWindow::FindComponentColumn(const std::string& key) const {
  const auto found = componentIndex_.find(key);
  return found == componentIndex_.end() ? -1
                                        : static_cast<std::int32_t>(found->second) + kFirstComponentCol;
}

const std::string& CDatasheetWindow::KeyOf(const Component& component) const {
  return colDatasheets_[component.datasheet].keys[component.position];
}

const std::string& CDatasheetWindow::DatasheetOf(const Component& component) const {
  return colDatasheets_[component.datasheet].name;
}

std::int32_t CDatasheetWindow::FindFieldRow(const std::string& key) const {
  const auto found = fieldRowIndex_.find(key);
  return found == fieldRowIndex_.end() ? -1 : static_cast<std::int32_t>(found->second);
}

// ---- the grid ----------------------------------------------------------------------

void CDatasheetWindow::BuildGrid() {
  // Needs the form made by ShowWindow. Both pointers are set even when nothing is selected, so
  // they tell whether the form is up, not whether the table is visible.
  objGridControl_ = &mForm_->GridControl();
  objFlexGrid_ = &mForm_->FlexGrid();
  if (colComponents_.empty()) {
    // The grid keeps its content, unseen.
    mForm_->ShowTable(false);
    return;
  }
  // Three components make five columns, the name and unit columns included.
  objGridControl_->SetGridSize(static_cast<std::int32_t>(colFieldRows_.size()),
                               static_cast<std::int32_t>(colComponents_.size()) + kFirstComponentCol,
                               1, kFirstComponentCol, 0, 0);
  objGridControl_->ResizeBehavior(2);
  objGridControl_->ResizeControl(false);
  FillGrid();
  mForm_->ShowTable(true);
}

void CDatasheetWindow::FillGrid() {
  forms::FlexGrid& grid = *objFlexGrid_;
  cNewGridControl& control = *objGridControl_;
  // Kept so that the success path and the error path can both put the grid's own setting back.
  const bool redraw = grid.Redraw();
  const auto rows = static_cast<std::int32_t>(colFieldRows_.size());
  const auto cols = static_cast<std::int32_t>(colComponents_.size()) + kFirstComponentCol;
  try {
    // Column -1 sets the width of all columns, so the name and unit widths must be set after it.
    grid.ColWidth(-1, kValueWidth);
    grid.ColWidth(0, kNameWidth);
    grid.ColWidth(1, kUnitWidth);
    grid.FontSize(kFontSize);
    grid.GetFont()->bold = false;
    // Has to be switched off again on both ways out of this method.
    control.SkipIndicate(true);
    // The cells are filled where they are, the current cell and the grid's
    // events left out: the current cell goes to the first cell before and to
    // the last after, as a fill cell by cell would move it.
    grid.Row(0);
    grid.Col(0);
    grid.Redraw(false);
    const std::string none = LoadResString(str::kNone);
    const ole::Variant checkList(ole::SafeArray::OfStrings(
        ledgery::Split(LoadResString(str::kTrue) + ";" + LoadResString(str::kFalse), ';')));
    // The rows' own columns and looks first; then the components' cells,
    // each value put in its cell as the database hands it on.
    std::vector<RowLook> looks;
    looks.reserve(static_cast<std::size_t>(rows));
    for (std::int32_t row = 0; row < rows; ++row) {
      const FieldRow& fieldRow = colFieldRows_[static_cast<std::size_t>(row)];
      const bool tagRow = row == kTagRow;
      // Row 0 has no info, so the tag test must come before each use of it here.
      const std::string unit = tagRow ? none : fieldRow.info->DisplayUnit();
      const std::string texts[2] = {tagRow ? "" : fieldRow.info->FieldName(),
                                    tagRow ? "" : unit == none ? "--" : unit};
      for (std::int32_t col = 0; col < kFirstComponentCol; ++col) {
        forms::FlexGrid::CellFormat format;
        format.bold = col == 0;
        format.fontSize = kFontSize;
        format.alignment = forms::flexAlignLeftCenter;
        control.FillGridCell(row, col, cNewGridControl::kNotEditable, texts[col], format);
      }
      const std::int32_t controlType = fieldRow.info ? fieldRow.info->ControlType() : kTagControlType;
      const CellLook look = LookOf(controlType, tagRow);
      // The list is prepared once for the row and used by each component's cell in it. Check boxes
      // share one list, other drop-downs split their field's own, and edit boxes get an empty
      // value.
      looks.push_back({look, look.type != cNewGridControl::kDropDown ? ole::Variant()
                             : look.checkBox
                                 ? checkList
                                 : ole::Variant(ole::SafeArray::OfStrings(
                                       SplitValueList(fieldRow.info->ControlList())))});
    }
    // One mark per component, set once its whole column is done. What remains unmarked is blanked
    // below, including cells partly written before a read failed.
    std::vector<bool> filled(colComponents_.size(), false);
    try {
      for (const Datasheet& datasheet : colDatasheets_) FillDatasheet(datasheet, looks, filled);
    } catch (const std::exception& e) {
      // The components not read yet show no values.
      ShowWarning(*this, e);
    }
    for (std::size_t component = 0; component < colComponents_.size(); ++component)
      if (!filled[component])
        for (std::int32_t row = 0; row < rows; ++row)
          FillEmptyCell(row, static_cast<std::int32_t>(component) + kFirstComponentCol);
    grid.Row(rows - 1);
    grid.Col(cols - 1);
  } catch (const std::exception& e) {
    // Drawing is restored before the message appears, so the grid is not left frozen behind it.
    grid.Redraw(redraw);
    control.SkipIndicate(false);
    ShowWarning(*this, e);
    return;
  }
  grid.Redraw(redraw);
  control.SkipIndicate(false);
  try {
    grid.Row(1);
    grid.Col(kFirstComponentCol);
  } catch (const std::exception&) {
    // A grid without field rows keeps its current cell.
  }
}

void CDatasheetWindow::FillDatasheet(const Datasheet& datasheet, const std::vector<RowLook>& looks,
                                     std::vector<bool>& filled) {
  // Empty when the datasheet shows no field or when collecting its rows failed; its components
  // stay unmarked and are blanked by FillGrid.
  if (datasheet.fields.empty()) return;
  // Turns a key's place within the datasheet into a grid column. If shown holds 0 and 2, the
  // second key (k = 1) belongs in column 4.
  const auto cellOf = [&](std::size_t k) {
    return static_cast<std::int32_t>(datasheet.shown[k]) + kFirstComponentCol;
  };
  // Texts are written to the cells as they arrive; the returned record counts, one per key, decide
  // afterwards which columns stand.
  const std::vector<std::int32_t> records = Database().ReadFieldTexts(
      datasheet.name, datasheet.keys, datasheet.fields,
      [&](std::size_t k, std::span<const std::string_view> texts) {
        const std::int32_t col = cellOf(k);
        for (std::size_t j = 0; j < texts.size(); ++j)
          if (const std::int32_t row = datasheet.rows[j]; row >= 0)
            FillCell(row, col, looks[static_cast<std::size_t>(row)], texts[j]);
      });
  // The rows of other datasheets' fields have no value for its components.
  std::vector<bool> own(looks.size(), false);
  // With five rows and a datasheet whose fields use rows 0, 2 and 3, rows 1 and 4 are blanked for
  // its components.
  for (const std::int32_t row : datasheet.rows)
    if (row >= 0) own[static_cast<std::size_t>(row)] = true;
  // A component with several records may already have texts in its cells. Leaving it unmarked
  // makes FillGrid overwrite them with empty cells.
  for (std::size_t k = 0; k < records.size(); ++k) {
    // A component without exactly one record shows no values.
    if (records[k] != 1) continue;
    const std::int32_t col = cellOf(k);
    for (std::size_t row = 0; row < own.size(); ++row)
      if (!own[row]) FillEmptyCell(static_cast<std::int32_t>(row), col);
    filled[static_cast<std::size_t>(col - kFirstComponentCol)] = true;
  }
}

CDatasheetWindow::CellLook CDatasheetWindow::LookOf(std::int32_t controlType, bool tagRow) {
  CellLook look;
  // Any control type not named here becomes a drop-down filled from the field's own value list.
  switch (controlType) {
    case ledgery::dsEditWU:
    case ledgery::dsEdit:
      look.type = cNewGridControl::kEditBox;
      break;
    case ledgery::dsCheckWU:
    case ledgery::dsCheck:
      look.type = cNewGridControl::kDropDown;
      look.checkBox = true;
      break;
    default:
      look.type = cNewGridControl::kDropDown;
      break;
  }
  look.format.back = tagRow ? forms::kSysButtonFace : forms::kSysWindowBackground;
  look.format.bold = tagRow;
  if (tagRow) look.format.fontSize = kFontSize;
  look.format.alignment = tagRow ? forms::flexAlignCenterCenter : forms::flexAlignLeftCenter;
  return look;
}

void CDatasheetWindow::FillCell(std::int32_t row, std::int32_t col, const RowLook& look,
                                std::string_view value) {
  cNewGridControl& control = *objGridControl_;
  if (look.look.type == cNewGridControl::kDropDown) control.SetCellDataList(row, col, look.list);
  control.FillGridCell(row, col, look.look.type, value, look.look.format);
}

void CDatasheetWindow::FillEmptyCell(std::int32_t row, std::int32_t col) {
  objGridControl_->FillGridCell(row, col, cNewGridControl::kNotEditable, {});
}

void CDatasheetWindow::RefreshComponentColumn(const std::string& datasheet,
                                              const std::string& guid) {
  const std::int32_t col = FindComponentColumn(guid);
  if (col < 0 || !objGridControl_) return;
  const std::vector<std::string> fields = Project().GetFieldList(ledgery::dbQuickData, datasheet);
  if (fields.empty()) return;
  // The fields are read anew, so a field whose control type or unit has changed since the last
  // build has a new key and finds no row until the grid is rebuilt.
  const std::vector<ledgery::cFieldInfoPtr> infos = Project().GetFieldInfo(datasheet, fields);
  std::vector<std::string> values;
  const std::string keys[] = {guid};
  const std::vector<std::int32_t> records = Database().ReadFieldTexts(
      datasheet, keys, fields, [&](std::size_t, std::span<const std::string_view> texts) {
        // Copied into strings because the views are handed only to the callback, while the cells
        // are written after the read.
        values.assign(texts.begin(), texts.end());
      });
  // With no record or several the column keeps what it shows, unlike a full fill, which blanks it.
  // One key was asked for, so one count is expected.
  if (records.front() != 1) return;
  // A field without a row is not shown.
  for (std::size_t j = 0; j < infos.size(); ++j)
    if (const std::int32_t row = FindFieldRow(RowKey(*infos[j])); row >= 0)
      objGridControl_->SetGridCellText(row, col, values[j]);
}

// ---- the form's events ---------------------------------------------------------------

void CDatasheetWindow::mForm_DataChanged(const ole::SafeArray& newValues) {
  // The second dimension has one entry per changed cell; in the first, 0 is the row, 1 the column
  // and 2 the new value. Its lower bound is added to every index, so it need not be zero.
  const std::int32_t count = newValues.Count(2);
  const std::int32_t first = newValues.LBound(2);
  // Declared outside the try block so that after a failure it still points at the cell that
  // failed, where the second loop takes over. Cells before it stay written.
  std::int32_t k = 0;
  bool failed = false;
  try {
    for (; k < count; ++k) {
      const std::int32_t row = std::stoi(newValues.At(0, first + k).ToText());
      const std::int32_t col = std::stoi(newValues.At(1, first + k).ToText());
      // A column of 0 or 1 becomes a huge unsigned number after the subtraction, so at() throws
      // and the change ends in the warning.
      const Component& component =
          colComponents_.at(static_cast<std::size_t>(col - kFirstComponentCol));
      const std::string& rowKey = colFieldRows_.at(static_cast<std::size_t>(row)).key;
      // One row with three columns: component key, field name, new value.
      ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3, ole::vtString);
      batch.Set(1, 1, ole::Variant(KeyOf(component)));
      // A row key of "Length", 100 and "mm" gives "Length"; control type and unit only tell rows
      // apart and are not sent.
      batch.Set(1, 2, ole::Variant(rowKey.substr(0, rowKey.find(kTab))));
      batch.Set(1, 3, newValues.At(2, first + k));
      Database().SetFieldValues(DatasheetOf(component), batch);
    }
  } catch (const std::exception& e) {
    ShowWarning(*this, e);
    failed = true;
  }
  if (!failed) return;
  // The failed cell and those not written show what the database holds.
  try {
    std::vector<std::string> refreshed;
    for (; k < count; ++k) {
      const std::int32_t col = std::stoi(newValues.At(1, first + k).ToText());
      const std::size_t position = static_cast<std::size_t>(col - kFirstComponentCol);
      // Columns that belong to no component are skipped here instead of ending the refresh.
      if (position >= colComponents_.size()) continue;
      const Component& component = colComponents_[position];
      const std::string& key = KeyOf(component);
      // One refresh covers the whole column, so unwritten cells in columns 3, 3 and 4 lead to two
      // reads, not three.
      if (std::find(refreshed.begin(), refreshed.end(), key) != refreshed.end()) continue;
      refreshed.push_back(key);
      RefreshComponentColumn(DatasheetOf(component), key);
    }
  } catch (const std::exception& e) {
    // Only logged, as the user has already been shown the error that led here.
    LogItem(KSLogTypeError, DescriptionOf(e), "cDatasheetWindow::RefreshComponentColumn");
  }
}

void CDatasheetWindow::mForm_EditTagNumber(std::int32_t col) {
  try {
    const Component& component =
        colComponents_.at(static_cast<std::size_t>(col - kFirstComponentCol));
    // For a proxy the key is its parent's GUID, so the command gets the process shape even when
    // only the proxy was selected. The lookup covers the current page.
    const std::shared_ptr<tavlo::TavloShape> shape =
        AppTavlo().CurrentPage()->Shapes()->Item(ole::Variant("*" + KeyOf(component)));
    const auto data = std::make_shared<corva::ICommandData>();
    data->SetDataObject(shape);
    data->SetDataVariant(ole::Variant(shape->Data3()));
    // No cell is changed here; a new tag reaches row 0 through TagChanged or a later refresh.
    CommandHandler().DoCommand(corva::KSCmd_EditTagNumber, data, corva::KS_DoNow);
  } catch (const std::exception& e) {
    ShowWarning(*this, e);
  }
}

}  // namespace formbay
