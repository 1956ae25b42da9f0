/*
 * Edits the cells of a FlexGrid in place by laying a text box, a drop-down list or a drop button
 * over the current cell. Each cell has a type, kept here beside the grid, that decides which
 * overlay it gets. Keys and clicks open an editor through zp_EditInCell and mark the edit as
 * pending; Commit writes its text to the cell at currentRow_ and currentCol_ and raises
 * DataChanged if the text differs. Moving to another cell commits first and then updates that
 * position. InitializeGridControl must run first, then SetGridSize, and only then can types, lists
 * and texts be filled in.
 */
#include "FormbayDLL/Grid/cNewGridControl.h"

#include <algorithm>

#include "Automation/ScopeGuard.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Grid/AcceleratorCommand.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Windowing/Keyboard.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Common/Utf8.h"

namespace formbay {
namespace {

constexpr std::int32_t kDropButtonWidth = 180;
constexpr std::int32_t kScrollBarMargin = 205;  // a bar's 195 twips and the 10 any bar adds
constexpr std::int32_t kBarMargin = 10;
constexpr const char* kEditBoxName = "mEditBox";
constexpr ole::ErrorNumber kNameTaken = 727;

// The library's bitmap 102: a raised button face, 16 x 20 pixels in the 16
// colours (0 black, 7 silver, 8 grey, 15 white), with a small downward
// triangle in the middle.
forms::Picture DropButtonPicture() {
  constexpr int kWidth = 16;
  constexpr int kHeight = 20;
  forms::Picture picture;
  picture.resourceId = 102;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.bitsPerPixel = 4;
  // Two pixels share a byte, so 16 x 20 pixels take 160 bytes.
  picture.bits.assign(kWidth * kHeight / 2, 0);
  const auto colourAt = [&](int x, int y) -> std::uint8_t {
    // The order of the tests settles the corners: the bottom and right edges are tested first, so
    // the bottom left and top right pixels are black, not white.
    if (y == kHeight - 1 || x == kWidth - 1) return 0;
    if (y == 0 || x == 0) return 15;
    if (y == kHeight - 2 || x == kWidth - 2) return 8;
    const int row = y - 8;  // the triangle: 7, 5, 3 and 1 pixels wide
    if (row >= 0 && row < 4 && x >= 4 + row && x <= 10 - row) return 0;
    return 7;
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; x += 2)
      picture.bits[static_cast<std::size_t>(y * kWidth + x) / 2] =
          static_cast<std::uint8_t>(colourAt(x, y) << 4 | colourAt(x + 1, y));
  return picture;
}

// The rows or columns of a given table, counted as ArrayCount counts them:
// 0 for a table never filled. (Asked of the table itself, not of a copy of it
// in a Variant, which would copy every cell.)
std::int32_t Count(const ole::SafeArray& table, int dimension) { return table.Count(dimension); }

// A stored text without a copy where the table holds it as text.
template <class Use>
void WithText(const ole::Variant& value, Use use) {
  if (const std::string* text = value.StringIf()) {
    use(*text);
    return;
  }
  use(value.ToText());
}

// The statements of the edit box's key handler each run whatever the one before did.
template <class Step>
void Attempt(Step step) {
  // Without this, an owner's DataChanged handler that throws during a commit would keep the focus
  // from returning to the grid and the current cell from moving on.
  try {
    step();
  } catch (const std::exception&) {
    // Each step stands on its own; one that fails leaves the next to run.
  }
}

}  // namespace

// ---- binding -------------------------------------------------------------------

void cNewGridControl::InitializeGridControl(forms::Form& parentForm, forms::FlexGrid& flexGrid,
                                            forms::CommandButton& dropButton,
                                            forms::ComboBox& dropDown) {
  parent_ = &parentForm;
  // The references are turned into shared pointers obtained from the form, so the controls stay
  // alive as long as this object uses them. A control that does not belong to the form, or is of
  // another type, ends up null and is refused below.
  grid_ = std::dynamic_pointer_cast<forms::FlexGrid>(parentForm.SharedOf(&flexGrid));
  dropButton_ = std::dynamic_pointer_cast<forms::CommandButton>(parentForm.SharedOf(&dropButton));
  dropDown_ = std::dynamic_pointer_cast<forms::ComboBox>(parentForm.SharedOf(&dropDown));
  if (!grid_ || !dropButton_ || !dropDown_)
    ole::Raise(ole::rt::kInvalidCall, "cNewGridControl::InitializeGridControl",
               "The grid and its controls must be controls of the form " + parentForm.Name() + ".");
  connections_.clear();
  connections_.emplace_back(grid_->KeyDown.Connect(
      [this](std::int16_t& key, std::int16_t shift) { Grid_KeyDown(key, shift); }));
  connections_.emplace_back(
      grid_->KeyPress.Connect([this](std::int32_t& key) { Grid_KeyPress(key); }));
  connections_.emplace_back(grid_->RowColChange.Connect([this] { Grid_RowColChange(); }));
  connections_.emplace_back(grid_->Scroll.Connect([this] { Grid_Scroll(); }));
  connections_.emplace_back(grid_->GotFocus.Connect([this] { Grid_GotFocus(); }));
  connections_.emplace_back(grid_->MouseDown.Connect(
      [this](std::int16_t button, std::int16_t, float, float) { Grid_MouseDown(button); }));
  connections_.emplace_back(dropButton_->Click.Connect([this] { DropButton_Click(); }));
  connections_.emplace_back(dropDown_->Click.Connect([this] { DropDown_Click(); }));
  // The edit box has to exist before its events can be connected just below.
  AddEditBox(parentForm);
  connections_.emplace_back(
      editBox_->KeyDown.Connect([this](std::int16_t& key, std::int16_t) { EditBox_KeyDown(key); }));
  connections_.emplace_back(editBox_->Validate.Connect([this](bool&) { EditBox_Validate(); }));

  dropButton_->ZOrder(0);
  dropButton_->Caption("");
  dropButton_->Style(1);
  dropButton_->Picture(DropButtonPicture());
  dropButton_->Width(kDropButtonWidth);
  dropButton_->Visible(false);
  dropDown_->ZOrder(0);
  dropDown_->Visible(false);
  editBox_->ZOrder(0);  // added at run time, it starts hidden
  currentRow_ = grid_->Row();
  currentCol_ = grid_->Col();
  enabled_ = true;
  // Comes after enabled_ is set and the drop-down is known, as it reads both.
  ApplyLook();
}

void cNewGridControl::AddEditBox(forms::Form& form) {
  // A name another control holds is passed over; any other failure ends the search.
  for (std::int32_t n = 0;; ++n) {
    // The names tried are mEditBox, mEditBox1, mEditBox2 and so on, up to the number 32767; after
    // that the name error goes to the caller.
    const std::string name = n == 0 ? kEditBoxName : kEditBoxName + std::to_string(n);
    try {
      editBox_ = form.ControlsAdd<forms::TextBox>(name);
      return;
    } catch (const ole::AutomationError& e) {
      if (e.Number() != kNameTaken || n == INT16_MAX) throw;
    }
  }
}

// ---- shape and cells -----------------------------------------------------------

void cNewGridControl::SetGridSize(std::int32_t rows, std::int32_t cols, std::int32_t fixedRows,
                                  std::int32_t fixedCols, std::int32_t displayRows,
                                  std::int32_t displayCols) {
  rows_ = rows;
  cols_ = cols;
  // Zero, or more than there is, means all: with 20 rows, a display count of 8 shows 8, while 0
  // and 25 both show 20.
  rowsShown_ = displayRows != 0 && displayRows <= rows ? displayRows : rows;
  colsShown_ = displayCols != 0 && displayCols <= cols ? displayCols : cols;
  grid_->Rows(rows);
  grid_->Cols(cols);
  grid_->FixedRows(fixedRows);
  grid_->FixedCols(fixedCols);
  grid_->ClearTexts();
  // Every cell starts as not editable and the value lists are dropped, so types, lists and texts
  // from an earlier shape have to be set again after this call.
  types_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), kNotEditable);
  valueLists_.clear();
  // The grid may have moved its current cell into the new shape without a
  // RowColChange; the next key edits the cell the grid shows as current.
  currentRow_ = grid_->Row();
  currentCol_ = grid_->Col();
}

std::string cNewGridControl::ListKey(std::int32_t row, std::int32_t col) {
  return "R" + std::to_string(row) + "C" + std::to_string(col);
}

std::int32_t& cNewGridControl::TypeAt(std::int32_t row, std::int32_t col) {
  // The bounds test is needed because a wrong row could otherwise still give an index inside the
  // table, that of a cell in another column.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) ole::Raise(ole::rt::kSubscript);
  // The table is stored column by column: with 3 rows, row 1 of column 2 is at 2 * 3 + 1 = 7.
  return types_[static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
                static_cast<std::size_t>(row)];
}

std::int32_t cNewGridControl::TypeAt(std::int32_t row, std::int32_t col) const {
  // The other overload changes nothing itself; going through it keeps the bounds test and the
  // index formula in one place.
  return const_cast<cNewGridControl*>(this)->TypeAt(row, col);
}

ole::Variant cNewGridControl::GetCellDataList(std::int32_t row, std::int32_t col) {
  const std::string key = ListKey(row, col);
  const auto found = valueLists_.find(key);
  if (found != valueLists_.end()) return found->second;
  LogItem(KSLogTypeError, "No data list defined for cell " + key,
          "cNewGridControl::GetCellDataList");
  return {};
}

void cNewGridControl::SetCellDataList(std::int32_t row, std::int32_t col, ole::Variant dataList) {
  // Replaces an earlier list of the cell. The list is read when the drop-down opens, so a change
  // made while it is open shows at the next opening.
  valueLists_[ListKey(row, col)] = std::move(dataList);
}

std::int32_t cNewGridControl::GetGridCellType(std::int32_t row, std::int32_t col) {
  try {
    return TypeAt(row, col);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::GetGridCellType");
    return 0;
  }
}

void cNewGridControl::SetGridCellType(std::int32_t row, std::int32_t col, std::int32_t cellType) {
  try {
    TypeAt(row, col) = cellType;
    // Repaints the one cell to match its new type; on the way the grid's current cell moves there.
    zp_UpdateCellTypes(row, col);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::SetGridCellType");
  }
}

std::string cNewGridControl::GetGridCellText(std::int32_t row, std::int32_t col) {
  try {
    return grid_->TextMatrix(row, col);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::GetGridCellText");
    return {};
  }
}

void cNewGridControl::SetGridCellText(std::int32_t row, std::int32_t col,
                                      const std::string& value) {
  try {
    // Text set by code raises no DataChanged; that event comes from Commit alone.
    grid_->TextMatrix(row, col, value);
    HideOverlays();
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::SetGridCellText");
  }
}

void cNewGridControl::FillGridCell(std::int32_t row, std::int32_t col, std::int32_t cellType,
                                   std::string_view text) {
  FillGridCell(row, col, cellType, text, forms::FlexGrid::CellFormat{});
}

void cNewGridControl::FillGridCell(std::int32_t row, std::int32_t col, std::int32_t cellType,
                                   std::string_view text, const forms::FlexGrid::CellFormat& look) {
  // Tested first so that filling a whole table cell by cell does not set three hidden controls
  // again for each cell.
  if (dropButton_->Visible() || editBox_->Visible() || dropDown_->Visible()) HideOverlays();
  // A cell outside the table raises here, before the grid is touched. Unlike SetGridCellType, this
  // method passes errors to its caller and formats the cell without making it current.
  TypeAt(row, col) = cellType;
  forms::FlexGrid::CellFormat format = look;
  // A background given by the caller wins; the colour that tells editable from read-only cells is
  // just the default.
  if (!format.back)
    format.back = cellType == kNotEditable ? forms::kSysButtonFace : forms::kSysWindowBackground;
  grid_->FormatCellAt(row, col, format);
  grid_->TextMatrix(row, col, text);
}

ole::SafeArray cNewGridControl::GridCellTypes() const {
  if (rows_ == 0 || cols_ == 0) return ole::SafeArray(ole::vtLong);
  ole::SafeArray table = ole::SafeArray::Matrix(0, rows_ - 1, 0, cols_ - 1, ole::vtLong);
  for (std::int32_t r = 0; r < rows_; ++r)
    for (std::int32_t c = 0; c < cols_; ++c) table.Set(r, c, ole::Variant(TypeAt(r, c)));
  return table;
}

void cNewGridControl::GridCellTypes(const ole::SafeArray& cellTypes) {
  // The cells the table leaves out are not editable.
  std::fill(types_.begin(), types_.end(), kNotEditable);
  try {
    // A table larger than the grid is cut to the grid's shape. A value that cannot be read as a
    // number ends the copying: the cells before it keep their new types, the rest stay not
    // editable.
    const std::int32_t rows = std::min(Count(cellTypes, 1), rows_);
    const std::int32_t cols = std::min(Count(cellTypes, 2), cols_);
    for (std::int32_t r = 0; r < rows; ++r)
      for (std::int32_t c = 0; c < cols; ++c) TypeAt(r, c) = cellTypes.At(r, c).ToInt32();
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::GridCellTypes");
  }
  // Runs after a failure too, so the colours match whatever types were taken over.
  zp_UpdateCellTypes(-1, -1);
}

ole::SafeArray cNewGridControl::GridText() const {
  if (rows_ == 0 || cols_ == 0) return ole::SafeArray(ole::vtString);
  ole::SafeArray table = ole::SafeArray::Matrix(0, rows_ - 1, 0, cols_ - 1, ole::vtString);
  for (std::int32_t r = 0; r < rows_; ++r)
    for (std::int32_t c = 0; c < cols_; ++c) table.Set(r, c, ole::Variant(grid_->TextMatrix(r, c)));
  return table;
}

void cNewGridControl::GridText(const ole::SafeArray& displayValues) {
  try {
    HideOverlays();
    // The size is not cut to the grid here: a cell the grid refuses ends the filling with a log
    // entry, and the texts written before it stay.
    const std::int32_t rows = Count(displayValues, 1);
    const std::int32_t cols = Count(displayValues, 2);
    for (std::int32_t r = 0; r < rows; ++r)
      for (std::int32_t c = 0; c < cols; ++c)
        WithText(displayValues.At(r, c), [&](const std::string& text) { grid_->TextMatrix(r, c, text); });
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::GridText");
  }
}

void cNewGridControl::Enabled(bool enabled) {
  enabled_ = enabled;
  ApplyLook();
}

void cNewGridControl::GetSelectionRange(std::int32_t& rowTop, std::int32_t& colLeft,
                                        std::int32_t& rowBottom, std::int32_t& colRight) const {
  // The current cell is where the selection began, which may be its lower or right end: Row 5 with
  // RowSel 2 gives rows 2 to 5.
  rowTop = std::min(grid_->Row(), grid_->RowSel());
  rowBottom = std::max(grid_->Row(), grid_->RowSel());
  colLeft = std::min(grid_->Col(), grid_->ColSel());
  colRight = std::max(grid_->Col(), grid_->ColSel());
}

// ---- look, overlays, refreshes -------------------------------------------------

void cNewGridControl::ApplyLook() {
  grid_->Enabled(enabled_);
  if (enabled_) {
    grid_->BackColor(forms::kSysWindowBackground);
    grid_->ForeColor(forms::kSysWindowText);
    grid_->ForeColorFixed(forms::kSysWindowText);
  } else {
    grid_->BackColor(forms::kSysButtonFace);
    grid_->ForeColor(forms::kSysGrayText);
    grid_->ForeColorFixed(forms::kSysGrayText);
    HideOverlays();
  }
  grid_->Appearance(0);
  grid_->BorderStyle(0);
  // Reads back the background just chosen, so it has to follow the enabled and disabled branches.
  grid_->BackColorBkg(grid_->BackColor());
  grid_->RowHeightMin(dropDown_->Height());  // so that the drop-down fits a row
}

// Only the controls are hidden; editPending_ and dropDownPending_ keep their values, so an edit
// scrolled out of sight can still be committed.
void cNewGridControl::HideOverlays() {
  dropButton_->Visible(false);
  editBox_->Visible(false);
  dropDown_->Visible(false);
}

std::int32_t cNewGridControl::CurrentType() const {
  return TypeAt(currentRow_, currentCol_);
}

cNewGridControl::Rect cNewGridControl::CurrentCellRect() const {
  // The overlays are placed in the form's coordinates while RowPos and ColPos count from the
  // grid's edge, so the grid's own position is added, together with the frame offsets.
  return {grid_->Left() + grid_->ColPos(currentCol_) + frameOffsetLeft_,
          grid_->Top() + grid_->RowPos(currentRow_) + frameOffsetTop_, grid_->ColWidth(currentCol_),
          grid_->RowHeight(currentRow_)};
}

void cNewGridControl::zp_IndicateInCell() {
  try {
    HideOverlays();
    if (CurrentType() != kDropDown) return;
    const Rect cell = CurrentCellRect();
    // The button sits flush with the cell's right edge: a cell at 1000 that is 1500 wide puts it
    // at 1000 + 1500 - 180 = 2320.
    dropButton_->Move(cell.left + cell.width - kDropButtonWidth, cell.top, kDropButtonWidth,
                      cell.height);
    dropButton_->Visible(true);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::zp_IndicateInCell");
  }
}

void cNewGridControl::zp_EditInCell(std::int32_t keyAscii) {
  try {
    const Rect cell = CurrentCellRect();
    switch (CurrentType()) {
      case kEditBox: {
        // A typed character becomes the first text of the box, replacing what the cell held; 0, as
        // F2 passes it, opens the box empty.
        editBox_->Text(keyAscii == 0 ? std::string() : forms::EncodeCodePoint(keyAscii));
        // The caret goes behind the text. It is counted in code points, not bytes: a single é
        // takes two bytes in UTF-8 but moves the caret by one.
        editBox_->SelStart(static_cast<std::int32_t>(forms::CodePointCount(editBox_->Text())));
        editBox_->Move(cell.left, cell.top, cell.width, cell.height);
        editBox_->GetFont()->name = grid_->CellFontName();
        editBox_->GetFont()->size = grid_->CellFontSize();
        editBox_->Visible(true);
        editBox_->SetFocus();
        // Set at the end, so that a failure in the steps above leaves no half-opened edit to be
        // committed.
        editPending_ = true;
        break;
      }
      case kDropDown: {
        dropDown_->Clear();
        const std::string key = ListKey(currentRow_, currentCol_);
        const auto found = valueLists_.find(key);
        ole::Variant list;
        if (found == valueLists_.end())
          LogItem(KSLogTypeError, "Missing cell data list for cell " + key,
                  "cNewGridControl::zp_EditInCell");
        else
          list = found->second;
        // With no list found the Variant is still empty and the count is 0: the drop-down opens
        // without entries.
        const std::int32_t count = ole::ArrayCount(list, 1);
        for (std::int32_t i = 0; i < count; ++i) {
          // The list's first index need not be 0, so positions are counted from its lower bound.
          const ole::SafeArray& values = list.Array();
          dropDown_->AddItem(values.At(values.LBound() + i).ToText());
        }
        {
          // Choosing an entry in code can raise Click just as a user's choice does; while this
          // flag is set DropDown_Click returns at once instead of committing and closing the list.
          const ole::ScopedValue filling(dropDownFilling_, true);
          const std::string stored = grid_->TextMatrix(currentRow_, currentCol_);
          const std::vector<std::string> entries = dropDown_->Items();
          const auto match = std::find(entries.begin(), entries.end(), stored);
          if (match != entries.end())
            dropDown_->ListIndex(static_cast<std::int16_t>(match - entries.begin()));
        }
        // No height is given: the combo box keeps its own, and ApplyLook has made the rows at
        // least that tall.
        dropDown_->Move(cell.left, cell.top, cell.width);
        dropDown_->GetFont()->name = grid_->CellFontName();
        dropDown_->GetFont()->size = grid_->CellFontSize();
        dropDown_->Visible(true);
        dropDown_->SetFocus();
        dropDownPending_ = true;
        dropDown_->ShowDropDown();
        break;
      }
      default:
        break;
    }
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::zp_EditInCell");
  }
}

void cNewGridControl::zp_UpdateCellTypes(std::int32_t row, std::int32_t col) {
  // Cleared afterwards whatever it was before, and also when a cell fails.
  const ole::ScopeExit clear([this] { skipIndicate_ = false; });
  try {
    HideOverlays();
    // Painting makes one cell after another current, and each move can reach Grid_RowColChange;
    // the flag keeps the drop button from being placed at every stop. A pending edit is still
    // committed by the first move.
    skipIndicate_ = true;
    const auto paint = [&](std::int32_t r, std::int32_t c) {
      // The background can be set here for the current cell only, so the cell is made current and
      // stays so: after a full repaint the last cell of the table is the current one.
      grid_->Row(r);
      grid_->Col(c);
      grid_->CellBackColor(TypeAt(r, c) == kNotEditable ? forms::kSysButtonFace
                                                         : forms::kSysWindowBackground);
    };
    if (row != -1 || col != -1) {
      paint(row, col);
      return;
    }
    for (std::int32_t r = 0; r < rows_; ++r)
      for (std::int32_t c = 0; c < cols_; ++c) paint(r, c);
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::zp_UpdateCellTypes");
  }
}

void cNewGridControl::ResizeControl(bool setUniformColWidth) {
  try {
    {
      const ole::ScopeExit clear([this] { skipIndicate_ = false; });
      skipIndicate_ = true;
      // With 1 fixed row, 20 rows and 8 shown the limit is 13: rows 13 to 19 and the fixed row
      // make 8. Scrolling further would leave empty space at the bottom.
      const std::int32_t lastTopRow = grid_->FixedRows() + rows_ - rowsShown_;
      if (grid_->TopRow() > lastTopRow) {
        if (grid_->Row() > lastTopRow) grid_->Row(lastTopRow);
        grid_->TopRow(lastTopRow);
      }
      const std::int32_t lastLeftCol = grid_->FixedCols() + cols_ - colsShown_;
      if (grid_->LeftCol() > lastLeftCol) {
        if (grid_->Col() > lastLeftCol) grid_->Col(lastLeftCol);
        grid_->LeftCol(lastLeftCol);
      }
    }
    // The last row in view, on the same figures: 13 + 8 - 1 - 1 = 19. Its lower edge gives the
    // height the rows need.
    const std::int32_t lastRow = grid_->TopRow() + rowsShown_ - grid_->FixedRows() - 1;
    const std::int32_t lastCol = grid_->LeftCol() + colsShown_ - grid_->FixedCols() - 1;
    const bool vertical = rows_ > rowsShown_;
    const bool horizontal = cols_ > colsShown_;
    const std::int32_t bottom = grid_->RowPos(lastRow) + grid_->RowHeight(lastRow);
    const std::int32_t right = grid_->ColPos(lastCol) + grid_->ColWidth(lastCol);
    // A horizontal bar takes height, a vertical one alone adds just the margin. If the rows end at
    // 2400, the height is 2605 with a horizontal bar, 2410 with only a vertical one and 2400 with
    // none.
    const std::int32_t height = bottom + (horizontal ? kScrollBarMargin
                                          : vertical ? kBarMargin
                                                     : 0);
    const std::int32_t width = right + (vertical ? kScrollBarMargin : horizontal ? kBarMargin : 0);
    if (setUniformColWidth) {
      // The present width of the columns in view is shared evenly, 5000 over 4 columns giving
      // 1250, and then applied to the columns out of view as well.
      const auto uniform =
          static_cast<std::int32_t>(ole::RoundHalfEven(static_cast<double>(right) / colsShown_));
      for (std::int32_t c = 0; c < grid_->Cols(); ++c) grid_->ColWidth(c, uniform);
    }
    const auto bars = static_cast<std::int16_t>((horizontal ? forms::flexScrollHorizontal : 0) |
                                                (vertical ? forms::flexScrollVertical : 0));
    // Behaviour 0 fits both width and height, 1 leaves the width alone, 2 sets only the scroll
    // bars, and other values change none of these.
    switch (resizeBehavior_) {
      case 0:
        grid_->Width(width);
        grid_->Height(height);
        grid_->ScrollBars(bars);
        break;
      case 1:
        grid_->Height(height);
        grid_->ScrollBars(bars);
        break;
      case 2:
        grid_->ScrollBars(bars);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, DescriptionOf(e), "cNewGridControl::ResizeControl");
  }
}

// ---- editing -------------------------------------------------------------------

void cNewGridControl::Commit(const std::string& text) {
  // The flags are cleared before anything else, so a DataChanged handler that moves the current
  // cell does not commit the same edit a second time.
  editPending_ = false;
  dropDownPending_ = false;
  const std::string old = grid_->TextMatrix(currentRow_, currentCol_);
  // An unchanged text ends the edit without an event.
  if (text == old) return;
  grid_->TextMatrix(currentRow_, currentCol_, text);
  // Raised after the write, so a handler that reads the grid finds the new text; the old one comes
  // as an argument.
  DataChanged.Raise(currentRow_, currentCol_, old, text);
}

void cNewGridControl::CommitPending() {
  if (editPending_)
    Commit(editBox_->Text());
  else if (dropDownPending_)
    Commit(dropDown_->Text());
}

// Lets the owner bring an edit in progress into the table, for instance before it reads the texts.
void cNewGridControl::ValidateControl() {
  CommitPending();
  HideOverlays();
}

void cNewGridControl::MoveDown() {
  // Setting the grid's row leads to Grid_RowColChange, which updates currentRow_. On the last row
  // nothing happens.
  if (currentRow_ + 1 < grid_->Rows()) grid_->Row(currentRow_ + 1);
}

void cNewGridControl::MoveUp() {
  if (currentRow_ > grid_->FixedRows()) grid_->Row(currentRow_ - 1);
}

void cNewGridControl::MoveAfterEnter() {
  // There is no wrapping: Enter in the last row or column stays there, as it does for any other
  // setting of moveOnEnter_.
  if (moveOnEnter_ == kMoveDown)
    MoveDown();
  else if (moveOnEnter_ == kMoveRight && currentCol_ + 1 < grid_->Cols())
    grid_->Col(currentCol_ + 1);
}

void cNewGridControl::EnterStep() {
  if (!editPending_ && !dropDownPending_) {
    MoveAfterEnter();
    return;
  }
  CommitPending();
  // The focus returns to the grid before the move. By then the pending flags are clear, so a
  // Validate raised as the edit box loses the focus commits nothing more.
  grid_->SetFocus();
  MoveAfterEnter();
}

void cNewGridControl::DeleteStep() {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
  GetSelectionRange(top, left, bottom, right);
  for (std::int32_t r = top; r <= bottom; ++r) {
    for (std::int32_t c = left; c <= right; ++c) {
      if (TypeAt(r, c) == kNotEditable) continue;
      // Commit writes to currentRow_ and currentCol_, so these are pointed at each cell in turn.
      // DataChanged is raised once for every editable cell that held text; empty ones pass
      // silently.
      currentRow_ = r;
      currentCol_ = c;
      Commit("");
    }
  }
  // The grid's current cell did not move: the next edit is the cell the user sees.
  currentRow_ = grid_->Row();
  currentCol_ = grid_->Col();
}

void cNewGridControl::DoAcceleratorCommand(std::int32_t accelCommand) {
  // Delete and Enter run the same steps as the grid's own key handler, so both routes give the
  // same result; other codes are ignored here.
  if (accelCommand == kAccelDelete)
    DeleteStep();
  else if (accelCommand == kAccelEnter)
    EnterStep();
}

// ---- events --------------------------------------------------------------------

void cNewGridControl::Grid_KeyDown(std::int16_t keyCode, std::int16_t shift) {
  // Pressing Ctrl by itself also arrives as a key and must not become a command. Other keys are
  // passed on by number: Ctrl+C is reported as "Ctrl+67". Ctrl+Enter and Ctrl+Delete go this way
  // too, and so neither move nor clear.
  if ((shift & forms::vbCtrlMask) != 0 && keyCode != forms::VK_CONTROL) {
    DoCommand.Raise("Ctrl+" + std::to_string(keyCode), currentRow_, currentCol_);
    return;
  }
  switch (keyCode) {
    case forms::VK_RETURN:
      EnterStep();
      break;
    case forms::VK_DELETE:
      DeleteStep();
      break;
    case forms::VK_F2:
      if (CurrentType() != kNotEditable) zp_EditInCell(0);
      break;
    default:
      break;
  }
}

// The cell's type decides what follows: a text cell opens with the character, a drop-down cell
// opens its list and drops the character, and a cell that is not editable ignores it.
void cNewGridControl::Grid_KeyPress(std::int32_t keyAscii) {
  // Any character that enters text starts the edit with itself, whatever its script.
  if (forms::IsTextCharacter(keyAscii)) zp_EditInCell(keyAscii);
}

void cNewGridControl::Grid_RowColChange() {
  CommitPending();  // to the cell that was current before
  currentRow_ = grid_->Row();
  currentCol_ = grid_->Col();
  // The flag holds back only the drop button; the commit and the new position above apply to moves
  // made by code as well.
  if (!skipIndicate_) zp_IndicateInCell();
}

void cNewGridControl::Grid_Scroll() {
  // A pending edit stays pending.
  if (grid_->RowIsVisible(currentRow_) && grid_->ColIsVisible(currentCol_)) {
    if (!skipIndicate_) zp_IndicateInCell();
  } else {
    HideOverlays();
  }
}

void cNewGridControl::Grid_GotFocus() {
  // Also reached when an editor hands the focus back: zp_IndicateInCell then hides that editor and
  // shows the button again if the cell has a list.
  if (!skipIndicate_) zp_IndicateInCell();
}

void cNewGridControl::Grid_MouseDown(std::int16_t button) {
  if (button != forms::vbRightButton) return;
  const std::int32_t row = grid_->MouseRow();
  const std::int32_t col = grid_->MouseCol();
  const bool rowInside = row >= std::min(grid_->Row(), grid_->RowSel()) &&
                         row <= std::max(grid_->Row(), grid_->RowSel());
  const bool colInside = col >= std::min(grid_->Col(), grid_->ColSel()) &&
                         col <= std::max(grid_->Col(), grid_->ColSel());
  if (!rowInside || !colInside) {
    // Row and column are set one after the other; the flag keeps the button from being drawn at
    // the cell in between, in the new row but still the old column.
    skipIndicate_ = true;
    grid_->Row(row);
    skipIndicate_ = false;
    grid_->Col(col);
  }
  // A click inside the selection keeps it, so the owner's menu acts on all of it.
  DoCommand.Raise("RMouse", currentRow_, currentCol_);
}

void cNewGridControl::EditBox_KeyDown(std::int16_t keyCode) {
  switch (keyCode) {
    case forms::VK_RETURN:
      // The text is stored before the focus and the current cell move, because Commit writes to
      // the cell that is current at that moment.
      Attempt([&] { Commit(editBox_->Text()); });
      Attempt([&] { grid_->SetFocus(); });
      Attempt([&] { MoveAfterEnter(); });
      break;
    case forms::VK_DOWN:
      Attempt([&] { Commit(editBox_->Text()); });
      Attempt([&] { grid_->SetFocus(); });
      Attempt([&] { MoveDown(); });
      break;
    case forms::VK_UP:
      Attempt([&] { Commit(editBox_->Text()); });
      Attempt([&] { grid_->SetFocus(); });
      Attempt([&] { MoveUp(); });
      break;
    case forms::VK_ESCAPE:
      // The edit stays pending: the next commit writes the stored text back and raises nothing.
      Attempt([&] { editBox_->Text(grid_->TextMatrix(currentRow_, currentCol_)); });
      Attempt([&] { zp_IndicateInCell(); });
      Attempt([&] { grid_->SetFocus(); });
      break;
    default:
      break;
  }
}

void cNewGridControl::EditBox_Validate() {
  // The flag is already clear when Enter or an arrow key has committed, so leaving the box
  // afterwards does not store the text again.
  if (editPending_) Commit(editBox_->Text());
}

void cNewGridControl::DropButton_Click() {
  zp_EditInCell(0);
  // The opened list now covers the cell, so the button is put away; zp_IndicateInCell brings it
  // back once a choice has been made.
  dropButton_->Visible(false);
}

void cNewGridControl::DropDown_Click() {
  if (dropDownFilling_) return;
  // Without a chosen entry there is nothing to store, and the cell keeps its text.
  if (dropDown_->ListIndex() >= 0) Commit(dropDown_->Text());
  zp_IndicateInCell();
  grid_->SetFocus();
}

}  // namespace formbay
