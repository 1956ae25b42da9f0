/*
 * Drives one attached FlexGrid, to which the methods go through Grid(), and relays its events to
 * the owner. Formatting in this grid works on the current cell, so locking and header formatting
 * have to move that cell about. CellLocked and SetGridSize therefore hold a QuietCells guard,
 * which keeps the resulting enter, leave and selection events from the owner. The header
 * formatters hold no guard of their own. A grid must be attached with GridObj before the rest is
 * used; until then Grid() raises an error.
 */
#include "FormbayDLL/Grid/CGridControl.h"

#include <cmath>
#include <limits>

#include "Automation/Variant.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Common/SystemColors.h"

namespace formbay {
namespace {

constexpr std::int32_t kScrollBarMargin = 205;  // a bar's 195 twips and the 10 any bar adds
constexpr std::int32_t kBarMargin = 10;
constexpr std::int32_t kScrollBarWidth = 195;

// The spans of the header members and of the unique texts are counted in 16 bits.
void Check16(std::int32_t value, const char* source) {
  // The bounds themselves pass: 32767 is accepted, 32768 raises the overflow error.
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max())
    ole::Raise(ole::rt::kOverflow, source);
}

// A value half way between two whole numbers goes to the even one: 8.5 gives 8 and 9.5 gives 10,
// while 8.25 gives 8.
std::int32_t Nearest(double value) { return static_cast<std::int32_t>(ole::RoundHalfEven(value)); }

template <class List>
std::int16_t IndexOf(const List& control, const std::string& text) {
  // The comparison is exact, case included, and the first of several equal entries wins. A failure
  // while reading ends the search with -1, so the caller cannot tell it from a text that is
  // absent.
  try {
    for (std::int16_t i = 0; i < control.ListCount(); ++i)
      if (control.List(i) == text) return i;
  } catch (const std::exception&) {
    // A list that cannot be read holds no such text.
  }
  return -1;
}

}  // namespace

// The earlier values are saved rather than assumed to be true, so guards can nest and a switch the
// owner had already cleared is still cleared afterwards.
CGridControl::QuietCells::QuietCells(CGridControl& grid)
    : grid_(grid),
      enter_(grid.DoEnterCell),
      leave_(grid.DoLeaveCell),
      selChange_(grid.DoSelChange) {
  grid.DoEnterCell = grid.DoLeaveCell = grid.DoSelChange = false;
}

// Running in the destructor, this puts the switches back also when an error leaves the guarded
// scope early.
CGridControl::QuietCells::~QuietCells() {
  grid_.DoEnterCell = enter_;
  grid_.DoLeaveCell = leave_;
  grid_.DoSelChange = selChange_;
}

void CGridControl::GridObj(const std::shared_ptr<forms::FlexGrid>& flexGrid) {
  // The handlers of the previous grid are dropped first; otherwise its events would go on reaching
  // the owner beside those of the new one. Passing a null pointer thus simply detaches.
  connections_.clear();
  grid_ = flexGrid;
  if (!grid_) return;
  // The switch is read when the event arrives, not when the handler is connected, so clearing it
  // takes effect at once. Key, mouse, focus and scroll events have no switch.
  connections_.emplace_back(grid_->SelChange.Connect([this] {
    if (DoSelChange) SelChange.Raise();
  }));
  connections_.emplace_back(grid_->GotFocus.Connect([this] { GotFocus.Raise(); }));
  connections_.emplace_back(grid_->EnterCell.Connect([this] {
    if (DoEnterCell) EnterCell.Raise();
  }));
  connections_.emplace_back(grid_->LeaveCell.Connect([this] {
    if (DoLeaveCell) LeaveCell.Raise();
  }));
  connections_.emplace_back(
      grid_->KeyPress.Connect([this](std::int32_t& key) { KeyPress.Raise(key); }));
  connections_.emplace_back(grid_->KeyDown.Connect(
      [this](std::int16_t& key, std::int16_t shift) { KeyDown.Raise(key, shift); }));
  connections_.emplace_back(
      grid_->MouseDown.Connect([this](std::int16_t button, std::int16_t shift, float x, float y) {
        MouseDown.Raise(button, shift, x, y);
      }));
  connections_.emplace_back(grid_->Scroll.Connect([this] { Scroll.Raise(); }));
}

forms::FlexGrid& CGridControl::Grid() const {
  if (!grid_) ole::Raise(ole::rt::kObjectNotSet, "CGridControl", "No grid is attached.");
  return *grid_;
}

void CGridControl::Row(std::int32_t row) {
  try {
    Grid().Row(row);
  } catch (const ole::AutomationError&) {
    LogItem(KSLogTypeError, "Tried to assign invalid row value.",
            "CGridControl::Row\r\nValue: " + std::to_string(row));
  }
}

void CGridControl::Col(std::int32_t col) {
  try {
    Grid().Col(col);
  } catch (const ole::AutomationError&) {
    LogItem(KSLogTypeError, "Tried to assign invalid column value.",
            "CGridControl::Col\r\nValue: " + std::to_string(col));
  }
}

std::int32_t CGridControl::FontSize() const { return Nearest(Grid().FontSize()); }

void CGridControl::SetActiveCell(std::int32_t row, std::int32_t col) {
  Grid().Row(row);
  Grid().Col(col);
}

void CGridControl::GetActiveCell(std::int32_t& row, std::int32_t& col) const {
  row = Grid().Row();
  col = Grid().Col();
}

void CGridControl::SetSelection(std::int32_t row1, std::int32_t col1, std::int32_t row2,
                                std::int32_t col2) {
  forms::FlexGrid& grid = Grid();
  // The anchor cell goes first: setting Row or Col on a FlexGrid collapses the selection to the
  // current cell, so the far corner would be lost if it were set earlier.
  grid.Row(row1);
  grid.Col(col1);
  grid.RowSel(row2);
  grid.ColSel(col2);
}

void CGridControl::GetSelection(std::int32_t& row1, std::int32_t& col1, std::int32_t& row2,
                                std::int32_t& col2) const {
  row1 = Grid().Row();
  col1 = Grid().Col();
  row2 = Grid().RowSel();
  col2 = Grid().ColSel();
}

void CGridControl::ClearRange(std::int32_t rowStart, std::int32_t colStart, std::int32_t rowEnd,
                              std::int32_t colEnd) {
  try {
    SetSelection(rowStart, colStart, rowEnd, colEnd);
    Grid().Text("");
    SetActiveCell(rowStart, colStart);
  } catch (const std::exception&) {
    // Clearing is a convenience of the grid; a range it cannot clear stays as it was.
  }
}

bool CGridControl::CellLocked(std::int32_t row, std::int32_t col) const {
  return locked_.contains({row, col});
}

void CGridControl::CellLocked(std::int32_t row, std::int32_t col, bool locked) {
  forms::FlexGrid& grid = Grid();
  const std::int32_t savedRow = grid.Row();
  const std::int32_t savedCol = grid.Col();
  // The guard outlives the last SetActiveCell below, so neither the move to the cell nor the move
  // back is reported to the owner.
  const QuietCells quiet(*this);
  SetActiveCell(row, col);
  if (locked) {
    grid.CellBackColor(forms::kSysButtonFace);
    locked_.insert({row, col});
  } else {
    grid.CellBackColor(forms::kSysWindowBackground);
    locked_.erase({row, col});
  }
  SetActiveCell(savedRow, savedCol);
}

void CGridControl::RangeLock(std::int32_t row1, std::int32_t col1, std::int32_t row2,
                             std::int32_t col2, bool lock) {
  // The corners may come in either order. From (5, 2) to (3, 1) both steps are -1: rows 5, 4, 3
  // and in each of them columns 2, 1. The loops test for the end after the work, so both corners
  // are included and a single cell is handled once.
  const std::int32_t rowStep = row2 >= row1 ? 1 : -1;
  const std::int32_t colStep = col2 >= col1 ? 1 : -1;
  for (std::int32_t r = row1;; r += rowStep) {
    for (std::int32_t c = col1;; c += colStep) {
      CellLocked(r, c, lock);
      if (c == col2) break;
    }
    if (r == row2) break;
  }
}

void CGridControl::ColAlignmentHeader(std::int32_t colStart, std::int32_t colEnd,
                                      std::int16_t alignment) {
  // Both ends are checked before any cell is touched, so an overflow leaves the header as it was.
  // A start beyond the end formats nothing.
  Check16(colStart, "CGridControl::ColAlignmentHeader");
  Check16(colEnd, "CGridControl::ColAlignmentHeader");
  for (std::int32_t c = colStart; c <= colEnd; ++c) {
    SetActiveCell(0, c);
    Grid().CellAlignment(alignment);
  }
}

void CGridControl::RowFontBoldHeader(std::int32_t rowStart, std::int32_t rowEnd, bool bold) {
  Check16(rowStart, "CGridControl::RowFontBoldHeader");
  Check16(rowEnd, "CGridControl::RowFontBoldHeader");
  for (std::int32_t r = rowStart; r <= rowEnd; ++r) {
    SetActiveCell(r, 0);
    Grid().CellFontBold(bold);
  }
}

void CGridControl::ColFontBoldHeader(std::int32_t colStart, std::int32_t colEnd, bool bold) {
  Check16(colStart, "CGridControl::ColFontBoldHeader");
  Check16(colEnd, "CGridControl::ColFontBoldHeader");
  for (std::int32_t c = colStart; c <= colEnd; ++c) {
    SetActiveCell(0, c);
    Grid().CellFontBold(bold);
  }
}

void CGridControl::MakeMutuallyExclusive(std::int32_t row) {
  forms::FlexGrid& grid = Grid();
  // Raises the overflow error when the last row index exceeds 32767. The row passed in keeps its
  // text; the comparison is exact, so texts that differ in case may stand side by side.
  Check16(grid.Rows() - 1, "CGridControl::MakeMutuallyExclusive");
  const std::string text = grid.TextMatrix(row, 1);
  for (std::int32_t r = grid.FixedRows(); r < grid.Rows(); ++r)
    if (r != row && grid.TextMatrix(r, 1) == text) grid.TextMatrix(r, 1, "");
}

void CGridControl::SetGridSize(std::int32_t rows, std::int32_t cols, std::int32_t maxDisplayRows,
                               std::int32_t maxDisplayCols) {
  forms::FlexGrid& grid = Grid();
  // Held to the end of the method, since the header formatting below walks along row 0 and would
  // otherwise send the owner a run of cell events.
  const QuietCells quiet(*this);
  grid.Rows(rows);
  grid.Cols(cols);
  grid.ColAlignment(0, forms::flexAlignLeftCenter);
  ColAlignmentHeader(0, cols - 1, forms::flexAlignCenterCenter);
  ColFontBoldHeader(0, cols - 1, true);
  // The division further down is done in double, where a zero gives infinity instead of an error,
  // and infinity cannot be converted to a column width.
  if (maxDisplayCols == 0) ole::Raise(ole::rt::kDivisionByZero, "CGridControl::SetGridSize");
  // More columns than can be shown bring a horizontal bar, and that bar takes height; hence the
  // column count decides the margin added to the height.
  const std::int32_t barMargin = cols > maxDisplayCols ? kScrollBarMargin : kBarMargin;
  if (rows > maxDisplayRows) {
    // The furthest the grid need scroll: with 1 fixed row, 20 rows and 8 shown this is 13, so that
    // rows 13 to 19 and the fixed row fill the 8 places.
    const std::int32_t lastTopRow = grid.FixedRows() + rows - maxDisplayRows;
    if (grid.TopRow() > lastTopRow) grid.TopRow(lastTopRow);
    const std::int32_t lastLeftCol = grid.FixedCols() + cols - maxDisplayCols;
    if (grid.LeftCol() > lastLeftCol) grid.LeftCol(lastLeftCol);
    const std::int32_t lastRow = maxDisplayRows - 1;
    grid.Height(grid.RowPos(lastRow) + grid.RowHeight(lastRow) + barMargin);
    // The vertical bar's width is taken off before sharing: a control 6195 wide showing 4 columns
    // gives (6195 - 195) / 4 = 1500 for each column.
    grid.ColWidth(-1,
                  Nearest(static_cast<double>(grid.Width() - kScrollBarWidth) / maxDisplayCols));
  } else {
    const std::int32_t lastRow = rows - 1;
    grid.Height(grid.RowPos(lastRow) + grid.RowHeight(lastRow) + barMargin);
    grid.ColWidth(-1, Nearest(static_cast<double>(grid.Width() - kBarMargin) / maxDisplayCols));
    // The rows fit, so the view returns to its start; the tests keep a grid of one row or one
    // column from being sent to an index it does not have.
    if (rows > 1) grid.TopRow(1);
    if (cols > 1) grid.LeftCol(1);
  }
}

std::int16_t CGridControl::GetIndex(const forms::ListBox& control, const std::string& text) {
  return IndexOf(control, text);
}

std::int16_t CGridControl::GetIndex(const forms::ComboBox& control, const std::string& text) {
  return IndexOf(control, text);
}

}  // namespace formbay
