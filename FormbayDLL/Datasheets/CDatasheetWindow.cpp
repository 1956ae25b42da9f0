#include "FormbayDLL/Datasheets/CDatasheetWindow.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Desktop.h"
#include "Forms/WindowDefs.h"
#include "FormbayDLL/Commands/cNewGridControl.h"
#include "FormbayDLL/Datasheets/dlgDatasheetWindow.h"
#include "FormbayDLL/DialogLayout.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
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

constexpr char kTab = '\t';
constexpr const char* kPlacementKey = "DatasheetWindow";
constexpr std::int32_t kDefaultState = 32;
constexpr std::int32_t kAnchoredFlag = 0x08000000;  // added to the stored state when shown
constexpr std::int32_t kStateBitsNotKept = 0x4FFF0000;
constexpr std::int32_t kLargestSize = 8000;  // larger sizes from the host are not kept
constexpr std::int32_t kTagControlType = ledgery::dsEdit;
constexpr std::int32_t kTagRow = 0;
constexpr std::int32_t kFirstComponentCol = 2;
constexpr std::int32_t kNameWidth = 2000;
constexpr std::int32_t kUnitWidth = 800;
constexpr std::int32_t kValueWidth = 1200;
constexpr double kFontSize = 9;

// String table rows.
constexpr std::int32_t kRowNone = 8502;
constexpr std::int32_t kRowTrue = 8503;
constexpr std::int32_t kRowFalse = 8504;

struct Placement {
  std::int32_t left = 0, top = 0, width = 0, height = 0, state = 0;
};

std::string DefaultPlacement() { return "0 0 360 360 " + std::to_string(kDefaultState); }

// The first five parts of the text, split at single spaces, as integers;
// nothing when there are fewer or one of them is not an integer.
std::optional<Placement> ParsePlacement(const std::string& text) {
  std::int32_t parts[5] = {};
  std::size_t start = 0;
  for (std::int32_t& part : parts) {
    if (start > text.size()) return std::nullopt;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, part);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    start = end + 1;
  }
  return Placement{parts[0], parts[1], parts[2], parts[3], parts[4]};
}

// The stored placement; a stored text that is not five integers is taken as the default.
Placement StoredPlacement() {
  const std::string text =
      Globals().UserOptions()->GetWorkspaceSetting(kPlacementKey, DefaultPlacement());
  if (const auto placement = ParsePlacement(text)) return *placement;
  return *ParsePlacement(DefaultPlacement());
}

std::string RowKey(const std::string& name, std::int32_t controlType, const std::string& unit) {
  return name + kTab + std::to_string(controlType) + kTab + unit;
}

std::string RowKey(const ledgery::cFieldInfo& info) {
  return RowKey(info.FieldName(), info.ControlType(), info.DisplayUnit());
}

std::string TagFieldName() { return Globals().LocNames()->TagFieldName(); }

void Waypoint(const char* text, const std::string& details = {}) {
  LogItem(KSLogTypeWaypoint, text, details);
}

void ShowWarning(const std::exception& e) {
  (void)formbay::ShowMessage(DescriptionOf(e), corva::kMbExclamation,
                             Globals().LocNames()->SolutionName());
}

}  // namespace

CDatasheetWindow::CDatasheetWindow() = default;

CDatasheetWindow::~CDatasheetWindow() {
  formConnections_.clear();
  CloseHostWindow();
}

void CDatasheetWindow::CloseHostWindow() {
  if (!objHostWindow_) return;
  const std::shared_ptr<tavlo::TavloWindow> host = std::move(objHostWindow_);
  try {
    const std::shared_ptr<corva::CCommandHandler> handler = Context().CommandHandler;
    if (handler) handler->StartIgnoreEvents("");
    try {
      if (!host->IsClosed()) host->Close();
    } catch (const std::exception&) {
      // The window is gone either way.
    }
    if (handler) handler->StopIgnoreEvents();
  } catch (const std::exception&) {
    // Closing ignores every error.
  }
}

// ---- show and hide ---------------------------------------------------------------

void CDatasheetWindow::ShowWindow(const corva::CDocWindowPtr& window) {
  Waypoint("cDatasheetWindow::ShowWindow");
  const Placement placement = StoredPlacement();
  objHostWindow_ = window->TavloWindow()->SubWindows()->Add(
      Globals().LocNames()->DatasheetWindowName(), placement.state + kAnchoredFlag, ole::Variant::Missing(),
      placement.left, placement.top, placement.width, placement.height);

  mForm_ = forms::Form::New<dlgDatasheetWindow>();
  mForm_->Load();
  formConnections_.clear();
  formConnections_.emplace_back(
      mForm_->DataChanged.Connect([this](const ole::SafeArray& changes) { mForm_DataChanged(changes); }));
  formConnections_.emplace_back(
      mForm_->EditTagNumber.Connect([this](std::int32_t col) { mForm_EditTagNumber(col); }));

  ReadSelectedComponents(window);
  CollectFieldRows();

  forms::WindowManager& windows = forms::Desktop::Instance().Windows();
  const forms::Hwnd form = mForm_->hWnd();
  windows.SetWindowLong(form, forms::GWL_STYLE, static_cast<std::int32_t>(forms::WS_CHILD));
  windows.SetParent(form, objHostWindow_->Handle());
  windows.ShowWindow(form, forms::SW_SHOW);
  const auto width = static_cast<std::int32_t>(
      mForm_->ScaleX(placement.width, forms::vbPixels, forms::vbTwips));
  const auto height = static_cast<std::int32_t>(
      mForm_->ScaleY(placement.height, forms::vbPixels, forms::vbTwips));
  mForm_->Move(0, 0, width, height);

  BuildGrid();
}

void CDatasheetWindow::HideWindow() {
  if (!objHostWindow_) return;
  Waypoint("cDatasheetWindow::HideWindow", std::to_string(objHostWindow_->WindowState));
  if (objGridControl_) objGridControl_->ValidateControl();

  Placement placement;
  objHostWindow_->GetWindowRect(placement.left, placement.top, placement.width, placement.height);
  placement.state = objHostWindow_->WindowState;
  if (placement.width > kLargestSize || placement.height > kLargestSize) {
    LogItem(KSLogTypeError, "Bad size from GetWindowRect",
            "Width = " + std::to_string(placement.width) + "\r\nHeight = " +
                std::to_string(placement.height));
    const Placement stored = StoredPlacement();
    placement.width = stored.width;
    placement.height = stored.height;
  }
  placement.state &= ~kStateBitsNotKept;
  Globals().UserOptions()->StoreWorkspaceSetting(
      kPlacementKey, std::to_string(placement.left) + " " + std::to_string(placement.top) + " " +
                         std::to_string(placement.width) + " " +
                         std::to_string(placement.height) + " " + std::to_string(placement.state));

  objFlexGrid_ = nullptr;
  objGridControl_ = nullptr;
  formConnections_.clear();
  forms::Desktop::Instance().Windows().ShowWindow(mForm_->hWnd(), forms::SW_HIDE);
  mForm_->Unload();

  CloseHostWindow();
  mForm_.reset();
}

// ---- what reaches the window -----------------------------------------------------------

void CDatasheetWindow::SelectionChanged(const corva::CDocWindowPtr& window) {
  Waypoint("cDatasheetWindow::SelectionChanged");
  if (objGridControl_) objGridControl_->ValidateControl();
  Rebuild(window);
}

void CDatasheetWindow::RefreshData() {
  Waypoint("cDatasheetWindow::RefreshData");
  Rebuild(nullptr);
}

void CDatasheetWindow::TagChanged(const std::string&, const std::string& guid,
                                  const std::string& tag) {
  Waypoint("cDatasheetWindow::TagChanged");
  const std::int32_t col = FindComponentColumn(guid);
  if (col < 0 || !objGridControl_) return;
  objGridControl_->SetGridCellText(kTagRow, col, tag);
}

void CDatasheetWindow::DataChanged(const std::string& datasheet, const std::string& guid) {
  Waypoint("cDatasheetWindow::DataChanged");
  RefreshComponentColumn(datasheet, guid);
}

bool CDatasheetWindow::WindowHasFocus() { return mForm_ && mForm_->FormHasFocus(); }

void CDatasheetWindow::DoAcceleratorCommand(std::int32_t code) {
  Waypoint("Accelerator Command", std::to_string(code));
  if (mForm_) mForm_->DoAcceleratorCommand(code);
}

void CDatasheetWindow::Rebuild(const corva::CDocWindowPtr& window) {
  std::string componentKey;
  std::string rowKey;
  try {
    if (objFlexGrid_) {
      const std::int32_t col = objFlexGrid_->Col() - kFirstComponentCol;
      const std::int32_t row = objFlexGrid_->Row();
      if (col >= 0 && col < static_cast<std::int32_t>(colComponents_.size()))
        componentKey = colComponents_[static_cast<std::size_t>(col)].key;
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
  const std::vector<std::string> guids = window->KSGUIDList().ToStrings();
  const std::vector<std::string> data = window->KSData3List().ToStrings();
  colComponents_.clear();
  componentIndex_.clear();
  colDatasheets_.clear();
  datasheetIndex_.clear();
  ledgery::CShapeParser parser;
  for (std::size_t i = 0; i < guids.size() && i < data.size(); ++i) {
    parser.SetData3(data[i]);
    std::string key;
    if (parser.ShapeType() == ledgery::pidTypeProcess) key = guids[i];
    if (parser.ShapeType() == ledgery::pidTypeProxy) key = parser.ParentGUID();
    if (key.empty() || componentIndex_.contains(key)) continue;
    const std::string& datasheet = parser.DatasheetName();
    componentIndex_.emplace(key, colComponents_.size());
    colComponents_.push_back({key, datasheet});
    auto [found, added] = datasheetIndex_.emplace(datasheet, colDatasheets_.size());
    if (added) colDatasheets_.push_back({datasheet, {}});
    colDatasheets_[found->second].keys.push_back(key);
  }
}

void CDatasheetWindow::CollectFieldRows() {
  colFieldRows_.clear();
  fieldRowIndex_.clear();
  colValues_.clear();
  const std::string tagKey = RowKey(TagFieldName(), kTagControlType, LoadResString(kRowNone));
  fieldRowIndex_.emplace(tagKey, 0);
  colFieldRows_.push_back({tagKey, nullptr});
  try {
    for (const Datasheet& datasheet : colDatasheets_) CollectDatasheet(datasheet);
  } catch (const std::exception& e) {
    // The grid shows the rows and values collected so far.
    ShowWarning(e);
  }
}

void CDatasheetWindow::CollectDatasheet(const Datasheet& datasheet) {
  const std::vector<std::string> fields = Project().GetFieldList(ledgery::dbQuickData, datasheet.name);
  // A datasheet that shows no field adds no row; its components keep their
  // columns, without values.
  if (fields.empty()) return;
  const std::vector<ledgery::cFieldInfoPtr> infos = Project().GetFieldInfo(datasheet.name, fields);

  ole::SafeArray values;
  if (Database().GetFieldValues(datasheet.name, datasheet.keys, fields, values)) {
    StoreValues(datasheet.keys, infos, values);
  } else {
    // A component without exactly one record stops the read of all of them:
    // read one at a time, so that only such a component goes without values.
    for (const std::string& key : datasheet.keys) {
      ole::SafeArray one;
      if (Database().GetFieldValues(datasheet.name, {key}, fields, one))
        StoreValues({key}, infos, one);
    }
  }

  const std::string tagName = TagFieldName();
  for (const ledgery::cFieldInfoPtr& info : infos) {
    if (info->FieldName() == tagName) continue;
    const std::string key = RowKey(*info);
    if (fieldRowIndex_.emplace(key, colFieldRows_.size()).second)
      colFieldRows_.push_back({key, info});
  }
}

void CDatasheetWindow::StoreValues(const std::vector<std::string>& keys,
                                   const std::vector<ledgery::cFieldInfoPtr>& fields,
                                   const ole::SafeArray& values) {
  std::vector<std::string> rowKeys;
  rowKeys.reserve(fields.size());
  for (const ledgery::cFieldInfoPtr& info : fields) rowKeys.push_back(RowKey(*info));
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (std::size_t j = 0; j < rowKeys.size(); ++j)
      colValues_.emplace(keys[i] + kTab + rowKeys[j],
                         values
                             .At(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j))
                             .ToText());
}

std::int32_t CDatasheetWindow::FindComponentColumn(const std::string& key) const {
  const auto found = componentIndex_.find(key);
  return found == componentIndex_.end() ? -1
                                        : static_cast<std::int32_t>(found->second) + kFirstComponentCol;
}

std::int32_t CDatasheetWindow::FindFieldRow(const std::string& key) const {
  const auto found = fieldRowIndex_.find(key);
  return found == fieldRowIndex_.end() ? -1 : static_cast<std::int32_t>(found->second);
}

// ---- the grid ----------------------------------------------------------------------

void CDatasheetWindow::BuildGrid() {
  objGridControl_ = &mForm_->GridControl();
  objFlexGrid_ = &mForm_->FlexGrid();
  if (colComponents_.empty()) {
    // The grid keeps its content, unseen.
    mForm_->ShowTable(false);
    return;
  }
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
  try {
    grid.ColWidth(-1, kValueWidth);
    grid.ColWidth(0, kNameWidth);
    grid.ColWidth(1, kUnitWidth);
    grid.FontSize(kFontSize);
    grid.GetFont()->bold = false;
    control.SkipIndicate(true);
    const std::string none = LoadResString(kRowNone);
    for (std::size_t r = 0; r < colFieldRows_.size(); ++r) {
      const auto row = static_cast<std::int32_t>(r);
      const FieldRow& fieldRow = colFieldRows_[r];
      grid.Row(row);
      const bool tagRow = row == kTagRow;
      const std::string unit = tagRow ? none : fieldRow.info->DisplayUnit();
      const std::string texts[2] = {tagRow ? "" : fieldRow.info->FieldName(),
                                    tagRow ? "" : unit == none ? "--" : unit};
      for (std::int32_t col = 0; col < kFirstComponentCol; ++col) {
        control.SetGridCellText(row, col, texts[col]);
        control.SetGridCellType(row, col, cNewGridControl::kNotEditable);
        control.SkipIndicate(true);  // setting a cell type ends the suppression
        FormatCell(grid, row, col, col == 0, forms::flexAlignLeftCenter, kFontSize);
      }
      for (std::size_t c = 0; c < colComponents_.size(); ++c)
        FillCell(row, static_cast<std::int32_t>(c) + kFirstComponentCol, fieldRow);
    }
  } catch (const std::exception& e) {
    control.SkipIndicate(false);
    ShowWarning(e);
    return;
  }
  control.SkipIndicate(false);
  try {
    grid.Row(1);
    grid.Col(kFirstComponentCol);
  } catch (const std::exception&) {
    // A grid without field rows keeps its current cell.
  }
}

void CDatasheetWindow::FillCell(std::int32_t row, std::int32_t col, const FieldRow& fieldRow) {
  forms::FlexGrid& grid = *objFlexGrid_;
  cNewGridControl& control = *objGridControl_;
  const Component& component = colComponents_[static_cast<std::size_t>(col - kFirstComponentCol)];
  const auto found = colValues_.find(component.key + kTab + fieldRow.key);
  if (found == colValues_.end()) {
    control.SetGridCellText(row, col, "");
    control.SetGridCellType(row, col, cNewGridControl::kNotEditable);
    control.SkipIndicate(true);
    grid.Col(col);
    grid.CellBackColor(forms::kSysButtonFace);
    return;
  }
  const std::int32_t controlType = fieldRow.info ? fieldRow.info->ControlType() : kTagControlType;
  switch (controlType) {
    case ledgery::dsEditWU:
    case ledgery::dsEdit:
      control.SetGridCellType(row, col, cNewGridControl::kEditBox);
      break;
    case ledgery::dsCheckWU:
    case ledgery::dsCheck:
      control.SetGridCellType(row, col, cNewGridControl::kDropDown);
      control.SetCellDataList(
          row, col,
          ole::Variant(ole::SafeArray::OfStrings(ledgery::Split(
              LoadResString(kRowTrue) + ";" + LoadResString(kRowFalse), ';'))));
      break;
    default:
      control.SetGridCellType(row, col, cNewGridControl::kDropDown);
      control.SetCellDataList(
          row, col,
          ole::Variant(ole::SafeArray::OfStrings(SplitValueList(fieldRow.info->ControlList()))));
      break;
  }
  control.SkipIndicate(true);
  control.SetGridCellText(row, col, found->second);
  if (row == kTagRow) {
    FormatCell(grid, row, col, true, forms::flexAlignCenterCenter, kFontSize);
    grid.CellBackColor(forms::kSysButtonFace);
  } else {
    FormatCell(grid, row, col, false, forms::flexAlignLeftCenter);
    grid.CellBackColor(forms::kSysWindowBackground);
  }
}

void CDatasheetWindow::RefreshComponentColumn(const std::string& datasheet,
                                              const std::string& guid) {
  const std::int32_t col = FindComponentColumn(guid);
  if (col < 0 || !objGridControl_) return;
  const std::vector<std::string> fields = Project().GetFieldList(ledgery::dbQuickData, datasheet);
  if (fields.empty()) return;
  const std::vector<ledgery::cFieldInfoPtr> infos = Project().GetFieldInfo(datasheet, fields);
  ole::SafeArray values;
  if (!Database().GetFieldValues(datasheet, {guid}, fields, values)) return;
  for (std::size_t j = 0; j < infos.size(); ++j)
    colValues_[guid + kTab + RowKey(*infos[j])] =
        values.At(0, static_cast<std::int32_t>(j)).ToText();
  for (std::size_t r = 0; r < colFieldRows_.size(); ++r) {
    const auto found = colValues_.find(guid + kTab + colFieldRows_[r].key);
    if (found != colValues_.end())
      objGridControl_->SetGridCellText(static_cast<std::int32_t>(r), col, found->second);
  }
}

// ---- the form's events ---------------------------------------------------------------

void CDatasheetWindow::mForm_DataChanged(const ole::SafeArray& newValues) {
  const std::int32_t count = newValues.Count(2);
  const std::int32_t first = newValues.LBound(2);
  std::int32_t k = 0;
  bool failed = false;
  try {
    for (; k < count; ++k) {
      const std::int32_t row = std::stoi(newValues.At(0, first + k).ToText());
      const std::int32_t col = std::stoi(newValues.At(1, first + k).ToText());
      const Component& component =
          colComponents_.at(static_cast<std::size_t>(col - kFirstComponentCol));
      const std::string& rowKey = colFieldRows_.at(static_cast<std::size_t>(row)).key;
      ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3, ole::vtString);
      batch.Set(1, 1, ole::Variant(component.key));
      batch.Set(1, 2, ole::Variant(rowKey.substr(0, rowKey.find(kTab))));
      batch.Set(1, 3, newValues.At(2, first + k));
      if (!Database().SetFieldValues(component.datasheet, batch)) {
        LogItem(KSLogTypeError, "cDatasheetWindow::mForm_DataChanged",
                "The database did not write " + rowKey + " of " + component.key + ".");
        failed = true;
        break;
      }
    }
  } catch (const std::exception& e) {
    ShowWarning(e);
    failed = true;
  }
  if (!failed) return;
  // The failed cell and those not written show what the database holds.
  try {
    std::vector<std::string> refreshed;
    for (; k < count; ++k) {
      const std::int32_t col = std::stoi(newValues.At(1, first + k).ToText());
      const std::size_t position = static_cast<std::size_t>(col - kFirstComponentCol);
      if (position >= colComponents_.size()) continue;
      const Component& component = colComponents_[position];
      if (std::find(refreshed.begin(), refreshed.end(), component.key) != refreshed.end()) continue;
      refreshed.push_back(component.key);
      RefreshComponentColumn(component.datasheet, component.key);
    }
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cDatasheetWindow::RefreshComponentColumn");
  }
}

void CDatasheetWindow::mForm_EditTagNumber(std::int32_t col) {
  try {
    const Component& component =
        colComponents_.at(static_cast<std::size_t>(col - kFirstComponentCol));
    const std::shared_ptr<tavlo::TavloShape> shape =
        AppTavlo().CurrentPage()->Shapes()->Item(ole::Variant("*" + component.key));
    const auto data = std::make_shared<corva::ICommandData>();
    data->SetDataObject(shape);
    data->SetDataVariant(ole::Variant(shape->Data3()));
    CommandHandler().DoCommand(corva::KSCmd_EditTagNumber, data, corva::KS_DoNow);
  } catch (const std::exception& e) {
    ShowWarning(e);
  }
}

}  // namespace formbay
