/*
 * Keeps a grid of cells in one flat vector, column after column, with parallel vectors for row
 * heights, column widths, alignments and merge marks. Changes of shape go through Reshape, which
 * moves the cells to their new places and pulls the current cell, selection and scroll position
 * back into range without raising events. Moves made through the position properties or by the
 * user go through MoveTo and ScrollTo, which raise the events but check nothing, so callers
 * validate first. Texts and formats are reached through At, which checks the bounds, and the
 * geometry methods derive positions from the sizes and the scroll position on each call.
 */
#include "Forms/Controls/FlexGrid.h"

#include <algorithm>
#include <cmath>

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Form.h"

namespace forms {

namespace {
// The three raisers take the caller's name as the error source, so the report names the property
// that was misused. Being noreturn, they let the code after a check rely on the value.
[[noreturn]] void RaiseRow(const char* source) {
  ole::Raise(err::kInvalidRow, source, "Invalid Row value");
}
[[noreturn]] void RaiseCol(const char* source) {
  ole::Raise(err::kInvalidCol, source, "Invalid Col value");
}
[[noreturn]] void RaiseValue(const char* source) {
  ole::Raise(err::kInvalidPropertyValue, source, "Invalid property value");
}

// Empty parts are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty part, so
// the result is never empty. The loop runs one step past the last character to emit the final
// part.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}
}  // namespace

FlexGrid::FlexGrid(std::string name, std::int16_t index) : DispatchControl(std::move(name), index) {
  BackColor(kSysWindowBackground);
  ForeColor(kSysWindowText);
  // rows_ and cols_ already hold the starting shape, but the vectors are still empty; this call
  // allocates them.
  Reshape(rows_, cols_);
}

// ---- shape -----------------------------------------------------------------

void FlexGrid::Reshape(std::int32_t rows, std::int32_t cols) {
  // The test for empty cells lets the constructor's call through, where the shape is equal but
  // nothing has been allocated yet.
  if (rows == rows_ && cols == cols_ && !cells_.empty()) {  // every cell stays where it is
    ClampPositions();
    return;
  }
  // A cell's index is col * rows + row, so a change in the number of rows moves every column after
  // the first. Cell (1,1) of a grid with 3 rows sits at 1*3+1 = 4; with 4 rows it must move to
  // 1*4+1 = 5. A change of columns alone keeps the indexes.
  std::vector<Cell> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  for (std::int32_t c = 0; c < std::min(cols, cols_); ++c)
    for (std::int32_t r = 0; r < std::min(rows, rows_); ++r)
      if (!cells_.empty())
        cells[static_cast<std::size_t>(c) * rows + r] =
            std::move(cells_[static_cast<std::size_t>(c) * rows_ + r]);
  cells_ = std::move(cells);
  // Rows and columns that are added start at -1, which means the default size; those that remain
  // keep their settings.
  rowHeights_.resize(static_cast<std::size_t>(rows), -1);
  mergeRows_.resize(static_cast<std::size_t>(rows), false);
  colWidths_.resize(static_cast<std::size_t>(cols), -1);
  colAlignments_.resize(static_cast<std::size_t>(cols), flexAlignGeneral);
  mergeCols_.resize(static_cast<std::size_t>(cols), false);
  rows_ = rows;
  cols_ = cols;
  // Must come after rows_ and cols_ are updated, since the limits are taken from them.
  ClampPositions();
}

// Positions outside the grid are pulled to the nearest valid one and no event is raised. With no
// rows, row_ becomes 0, which CheckRow still rejects, so reading the current cell raises an error
// instead of touching the vector.
void FlexGrid::ClampPositions() {
  const auto clamp = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return std::max(lo, std::min(v, hi));
  };
  row_ = clamp(row_, 0, std::max(0, rows_ - 1));
  col_ = clamp(col_, 0, std::max(0, cols_ - 1));
  rowSel_ = clamp(rowSel_, 0, std::max(0, rows_ - 1));
  colSel_ = clamp(colSel_, 0, std::max(0, cols_ - 1));
  // The scroll position normally starts at the first row that is not fixed. If every row is fixed
  // there is none, so the limit falls back to the last row: 2 rows, both fixed, give topRow_ 1.
  topRow_ = clamp(topRow_, std::min(fixedRows_, std::max(0, rows_ - 1)), std::max(0, rows_ - 1));
  leftCol_ = clamp(leftCol_, std::min(fixedCols_, std::max(0, cols_ - 1)), std::max(0, cols_ - 1));
}

// The grid cannot shrink below its fixed rows; FixedRows has to be lowered first. Cells in rows
// that remain keep their text and format.
void FlexGrid::Rows(std::int32_t rows) {
  if (rows < fixedRows_ || rows < 0) RaiseValue("forms::FlexGrid::Rows");
  Reshape(rows, cols_);
}

void FlexGrid::Cols(std::int32_t cols) {
  if (cols < fixedCols_ || cols < 0) RaiseValue("forms::FlexGrid::Cols");
  Reshape(rows_, cols);
}

void FlexGrid::FixedRows(std::int32_t rows) {
  if (rows < 0 || rows > rows_) RaiseValue("forms::FlexGrid::FixedRows");
  fixedRows_ = rows;
  // The current cell is pushed out of the fixed area and the row selection collapses onto it,
  // without events. When every row is fixed there is nowhere to go and it stays.
  if (row_ < fixedRows_ && fixedRows_ < rows_) row_ = rowSel_ = fixedRows_;
  if (topRow_ < fixedRows_) topRow_ = std::min(fixedRows_, std::max(0, rows_ - 1));
}

void FlexGrid::FixedCols(std::int32_t cols) {
  if (cols < 0 || cols > cols_) RaiseValue("forms::FlexGrid::FixedCols");
  fixedCols_ = cols;
  if (col_ < fixedCols_ && fixedCols_ < cols_) col_ = colSel_ = fixedCols_;
  if (leftCol_ < fixedCols_) leftCol_ = std::min(fixedCols_, std::max(0, cols_ - 1));
}

void FlexGrid::CheckRow(std::int32_t row, const char* source) const {
  if (row < 0 || row >= rows_) RaiseRow(source);
}

void FlexGrid::CheckCol(std::int32_t col, const char* source) const {
  if (col < 0 || col >= cols_) RaiseCol(source);
}

// Every access by row and column comes through here, so a bad index raises the row or column error
// before the vector is indexed. The row is checked first. The assertion stops the build when a
// change to Cell alters its size from 64 bytes.
FlexGrid::Cell& FlexGrid::At(std::int32_t row, std::int32_t col) {
  static_assert(sizeof(Cell) == 64, "a cell fills one cache line");
  CheckRow(row, "forms::FlexGrid::Cell");
  CheckCol(col, "forms::FlexGrid::Cell");
  return cells_[static_cast<std::size_t>(col) * rows_ + row];
}

const FlexGrid::Cell& FlexGrid::At(std::int32_t row, std::int32_t col) const {
  // The cast only reuses the checks and the index formula; the other overload changes nothing
  // itself.
  return const_cast<FlexGrid*>(this)->At(row, col);
}

// ---- current cell, selection, scrolling ----------------------------------

FlexGrid::Span FlexGrid::Selection() const {
  return Span{std::min(row_, rowSel_), std::min(col_, colSel_), std::max(row_, rowSel_),
              std::max(col_, colSel_)};
}

// Does not check its arguments; callers must have done so. A move of the current cell raises
// LeaveCell, EnterCell, RowColChange and SelChange in that order, while a move of the selection
// end alone raises just SelChange. Setting the position already held raises nothing.
void FlexGrid::MoveTo(std::int32_t row, std::int32_t col, std::int32_t rowSel,
                      std::int32_t colSel) {
  const bool cellMoves = row != row_ || col != col_;
  // Both comparisons are made before the fields are assigned; afterwards old and new would be
  // equal and no event would follow.
  const bool selectionMoves = row != row_ || col != col_ || rowSel != rowSel_ || colSel != colSel_;
  // Raised while the fields still hold the old cell, so a handler that reads Row and Col sees the
  // cell being left.
  if (cellMoves) LeaveCell.Raise();
  row_ = row;
  col_ = col;
  rowSel_ = rowSel;
  colSel_ = colSel;
  if (cellMoves) {
    EnterCell.Raise();
    RowColChange.Raise();
  }
  if (selectionMoves) SelChange.Raise();
}

void FlexGrid::Row(std::int32_t row) {
  CheckRow(row, "forms::FlexGrid::Row");
  // The selection end is set to the same cell, so assigning Row drops any extended selection in
  // both directions. To select a range, Row and Col must be set before RowSel and ColSel.
  MoveTo(row, col_, row, col_);
}

void FlexGrid::Col(std::int32_t col) {
  CheckCol(col, "forms::FlexGrid::Col");
  MoveTo(row_, col, row_, col);
}

void FlexGrid::RowSel(std::int32_t row) {
  CheckRow(row, "forms::FlexGrid::RowSel");
  MoveTo(row_, col_, row, colSel_);
}

void FlexGrid::ColSel(std::int32_t col) {
  CheckCol(col, "forms::FlexGrid::ColSel");
  MoveTo(row_, col_, rowSel_, col);
}

// Scroll is raised once even when both positions change, and not at all when neither does.
void FlexGrid::ScrollTo(std::int32_t topRow, std::int32_t leftCol) {
  if (topRow == topRow_ && leftCol == leftCol_) return;
  topRow_ = topRow;
  leftCol_ = leftCol;
  Scroll.Raise();
}

void FlexGrid::TopRow(std::int32_t row) {
  CheckRow(row, "forms::FlexGrid::TopRow");
  // Fixed rows cannot be scrolled to: with 2 fixed rows, asking for row 0 gives row 2. The inner
  // minimum keeps the result inside the grid when all rows are fixed.
  ScrollTo(std::max(row, std::min(fixedRows_, rows_ - 1)), leftCol_);
}

void FlexGrid::LeftCol(std::int32_t col) {
  CheckCol(col, "forms::FlexGrid::LeftCol");
  ScrollTo(topRow_, std::max(col, std::min(fixedCols_, cols_ - 1)));
}

// ---- texts -----------------------------------------------------------------

template <class F>
void FlexGrid::ForTarget(F apply) {
  if (fillStyle_ != flexFillRepeat) {
    apply(At(row_, col_));
    return;
  }
  const Span s = Selection();
  for (std::int32_t r = s.top; r <= s.bottom; ++r)
    for (std::int32_t c = s.left; c <= s.right; ++c) apply(At(r, c));
}

void FlexGrid::Text(std::string_view text) {
  ForTarget([&](Cell& cell) { cell.text = std::string(text); });
}

std::string FlexGrid::TextMatrix(std::int32_t row, std::int32_t col) const {
  return At(row, col).text;
}

// Neither the current cell nor the selection moves, so no event is raised.
void FlexGrid::TextMatrix(std::int32_t row, std::int32_t col, std::string_view text) {
  At(row, col).text.assign(text);  // the cell's own buffer reused
}

// Clears fixed cells as well. Formats, sizes and the shape of the grid stay.
void FlexGrid::ClearTexts() {
  for (Cell& cell : cells_) cell.text.clear();
}

// Rows are joined by a carriage return and columns by a tab, with none after the last, which is
// the layout the setter below reads back.
std::string FlexGrid::Clip() const {
  const Span s = Selection();
  std::string text;
  for (std::int32_t r = s.top; r <= s.bottom; ++r) {
    if (r > s.top) text += '\r';
    for (std::int32_t c = s.left; c <= s.right; ++c) {
      if (c > s.left) text += '\t';
      text += At(r, c).text;
    }
  }
  return text;
}

// Fills the selection from its top left corner. Values beyond the selection are dropped, and cells
// for which the text has no value keep theirs. On a 2 by 2 selection, the rows "a, b, c" and "d"
// store a and b in the first row and d below a; c is lost and the last cell is unchanged.
void FlexGrid::Clip(std::string_view text) {
  const Span s = Selection();
  std::string rowsText(text);
  // Dropping line feeds lets rows ended by carriage return and line feed split like rows ended by
  // a carriage return alone.
  std::erase(rowsText, '\n');
  const std::vector<std::string> lines = Split(rowsText, '\r');
  for (std::size_t i = 0; i < lines.size() && s.top + static_cast<std::int32_t>(i) <= s.bottom;
       ++i) {
    const std::vector<std::string> values = Split(lines[i], '\t');
    for (std::size_t j = 0; j < values.size() && s.left + static_cast<std::int32_t>(j) <= s.right;
         ++j)
      At(s.top + static_cast<std::int32_t>(i), s.left + static_cast<std::int32_t>(j)).text =
          values[j];
  }
}

// Column headings come before the semicolon and row headings after it, each list divided by bars.
// "<Name|>Price;|First|Second" gives 2 columns, the first aligned left and the second right, and 3
// rows whose first column reads "", "First" and "Second".
void FlexGrid::FormatString(std::string_view format) {
  const std::size_t semicolon = format.find(';');
  const std::string_view columnPart = format.substr(0, semicolon);
  const std::vector<std::string> columns = Split(columnPart, '|');
  std::vector<std::string> rowHeaders;
  if (semicolon != std::string_view::npos) rowHeaders = Split(format.substr(semicolon + 1), '|');
  // Split gives at least one part, so there is at least one column; the count is also never set
  // below the fixed columns, which the grid must contain.
  const std::int32_t cols =
      std::max<std::int32_t>(static_cast<std::int32_t>(columns.size()), fixedCols_);
  // Without a semicolon the number of rows is kept. With one, the row headings decide it, but not
  // below the fixed rows.
  const std::int32_t rows =
      rowHeaders.empty()
          ? rows_
          : std::max<std::int32_t>(static_cast<std::int32_t>(rowHeaders.size()), fixedRows_);
  // Has to come before the loops, which index the new shape. Setting at least one row gives the
  // column headings a place.
  Reshape(std::max(rows, 1), cols);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string header = columns[c];
    // -1 stands for no marker and leaves the column's alignment as it was.
    std::int16_t alignment = -1;
    if (!header.empty() && (header[0] == '<' || header[0] == '^' || header[0] == '>')) {
      alignment = header[0] == '<'   ? flexAlignLeftCenter
                  : header[0] == '^' ? flexAlignCenterCenter
                                     : flexAlignRightCenter;
      header.erase(0, 1);
    }
    const auto col = static_cast<std::int32_t>(c);
    if (alignment >= 0) colAlignments_[c] = alignment;
    if (rows_ > 0) At(0, col).text = header;
    // Measured after the marker is removed, so it adds no width. An empty heading leaves the
    // column's width alone.
    if (!header.empty()) colWidths_[c] = GetFont()->TextWidth(header) + 120;
  }
  // Runs after the column headings, so the first row heading replaces the first column's heading
  // in cell 0,0.
  for (std::size_t r = 0; r < rowHeaders.size() && cols_ > 0; ++r)
    At(static_cast<std::int32_t>(r), 0).text = rowHeaders[r];
  formatString_ = std::string(format);
}

// ---- cell format -----------------------------------------------------------

Color FlexGrid::CellBackColor() const {
  const Cell& cell = At(row_, col_);
  return cell.Has(Cell::kBack) ? cell.back : 0;
}
void FlexGrid::CellBackColor(Color color) {
  ForTarget([&](Cell& cell) { cell.Set(Cell::kBack, cell.back, color); });
}
Color FlexGrid::CellForeColor() const {
  const Cell& cell = At(row_, col_);
  return cell.Has(Cell::kFore) ? cell.fore : 0;
}
void FlexGrid::CellForeColor(Color color) {
  ForTarget([&](Cell& cell) { cell.Set(Cell::kFore, cell.fore, color); });
}
bool FlexGrid::CellFontBold() const {
  const Cell& cell = At(row_, col_);
  // A cell without a setting of its own follows the grid's font, so a later change to that font
  // shows through here.
  return cell.Has(Cell::kBold) ? cell.bold : GetFont()->bold;
}
void FlexGrid::CellFontBold(bool bold) {
  ForTarget([&](Cell& cell) { cell.Set(Cell::kBold, cell.bold, bold); });
}
bool FlexGrid::CellFontItalic() const {
  const Cell& cell = At(row_, col_);
  return cell.Has(Cell::kItalic) ? cell.italic : GetFont()->italic;
}
void FlexGrid::CellFontItalic(bool italic) {
  ForTarget([&](Cell& cell) { cell.Set(Cell::kItalic, cell.italic, italic); });
}
std::string FlexGrid::CellFontName() const {
  // A null pointer means the cell has no font name of its own.
  const std::unique_ptr<std::string>& name = At(row_, col_).fontName;
  return name ? *name : GetFont()->name;
}
void FlexGrid::CellFontName(std::string_view name) {
  // Each target cell gets its own string, since a unique_ptr cannot be shared across a selection.
  ForTarget([&](Cell& cell) { cell.fontName = std::make_unique<std::string>(name); });
}
double FlexGrid::CellFontSize() const {
  const Cell& cell = At(row_, col_);
  return cell.Has(Cell::kFontSize) ? cell.fontSize : GetFont()->size;
}
void FlexGrid::CellFontSize(double size) {
  if (size <= 0) RaiseValue("forms::FlexGrid::CellFontSize");
  ForTarget([&](Cell& cell) { cell.Set(Cell::kFontSize, cell.fontSize, size); });
}
std::int16_t FlexGrid::CellAlignment() const {
  const Cell& cell = At(row_, col_);
  // Without an alignment of its own the cell takes that of its column.
  return cell.Has(Cell::kAlignment) ? cell.alignment : ColAlignment(col_);
}
void FlexGrid::CellAlignment(std::int16_t alignment) {
  if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
    RaiseValue("forms::FlexGrid::CellAlignment");
  ForTarget([&](Cell& cell) { cell.Set(Cell::kAlignment, cell.alignment, alignment); });
}

// Formats one cell without moving the current cell. Only the fields present in the format are
// applied; the others keep their state. Both range checks and the bounds check come before the
// first assignment, so a rejected call leaves the cell as it was.
void FlexGrid::FormatCellAt(std::int32_t row, std::int32_t col, const CellFormat& format) {
  if (format.fontSize && *format.fontSize <= 0) RaiseValue("forms::FlexGrid::CellFontSize");
  if (format.alignment && (*format.alignment < flexAlignLeftTop || *format.alignment > flexAlignGeneral))
    RaiseValue("forms::FlexGrid::CellAlignment");
  Cell& cell = At(row, col);
  if (format.back) cell.Set(Cell::kBack, cell.back, *format.back);
  if (format.bold) cell.Set(Cell::kBold, cell.bold, *format.bold);
  if (format.fontSize) cell.Set(Cell::kFontSize, cell.fontSize, *format.fontSize);
  if (format.alignment) cell.Set(Cell::kAlignment, cell.alignment, *format.alignment);
}

void FlexGrid::FillStyle(std::int16_t style) {
  if (style != flexFillSingle && style != flexFillRepeat) RaiseValue("forms::FlexGrid::FillStyle");
  fillStyle_ = style;
}

Color FlexGrid::CellColorAt(std::int32_t row, std::int32_t col) const {
  const Cell& cell = At(row, col);
  // An own colour of 0 counts as none, so such a cell falls back to the fixed background in a
  // fixed row or column and to the grid's background elsewhere.
  if (cell.Has(Cell::kBack) && cell.back != 0) return cell.back;
  return row < fixedRows_ || col < fixedCols_ ? backColorFixed_ : BackColor();
}

// ---- rows and columns ------------------------------------------------------

std::int16_t FlexGrid::ColAlignment(std::int32_t col) const {
  CheckCol(col, "forms::FlexGrid::ColAlignment");
  return colAlignments_[static_cast<std::size_t>(col)];
}

void FlexGrid::ColAlignment(std::int32_t col, std::int16_t alignment) {
  if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
    RaiseValue("forms::FlexGrid::ColAlignment");
  // Column -1 addresses all columns at once and therefore has to be handled before CheckCol, which
  // would reject it.
  if (col == -1) {
    std::fill(colAlignments_.begin(), colAlignments_.end(), alignment);
    return;
  }
  CheckCol(col, "forms::FlexGrid::ColAlignment");
  colAlignments_[static_cast<std::size_t>(col)] = alignment;
}

// Returns the height in effect, not the stored one. With a minimum of 300, a stored 200 gives 300
// and a stored 400 gives 400; -1 gives the default height or the minimum, whichever is larger. A
// stored 0 stays 0 whatever the minimum, otherwise hidden rows would reappear.
std::int32_t FlexGrid::RowHeight(std::int32_t row) const {
  CheckRow(row, "forms::FlexGrid::RowHeight");
  const std::int32_t own = rowHeights_[static_cast<std::size_t>(row)];
  if (own == 0) return 0;  // a hidden row
  return std::max(own < 0 ? kDefaultRowHeight : own, rowHeightMin_);
}

// A height of -1 returns a row to the default, 0 hides it and anything lower is refused. Row -1
// sets every existing row; rows added later still start at the default.
void FlexGrid::RowHeight(std::int32_t row, std::int32_t height) {
  if (height < -1) RaiseValue("forms::FlexGrid::RowHeight");
  if (row == -1) {
    std::fill(rowHeights_.begin(), rowHeights_.end(), height);
    return;
  }
  CheckRow(row, "forms::FlexGrid::RowHeight");
  rowHeights_[static_cast<std::size_t>(row)] = height;
}

// Works like RowHeight but has no minimum: 0 is a hidden column and a negative stored value means
// the default width.
std::int32_t FlexGrid::ColWidth(std::int32_t col) const {
  CheckCol(col, "forms::FlexGrid::ColWidth");
  const std::int32_t own = colWidths_[static_cast<std::size_t>(col)];
  return own < 0 ? kDefaultColWidth : own;
}

void FlexGrid::ColWidth(std::int32_t col, std::int32_t width) {
  if (width < -1) RaiseValue("forms::FlexGrid::ColWidth");
  if (col == -1) {
    std::fill(colWidths_.begin(), colWidths_.end(), width);
    return;
  }
  CheckCol(col, "forms::FlexGrid::ColWidth");
  colWidths_[static_cast<std::size_t>(col)] = width;
}

void FlexGrid::RowHeightMin(std::int32_t height) {
  if (height < 0) RaiseValue("forms::FlexGrid::RowHeightMin");
  rowHeightMin_ = height;
}

bool FlexGrid::MergeRow(std::int32_t row) const {
  CheckRow(row, "forms::FlexGrid::MergeRow");
  return mergeRows_[static_cast<std::size_t>(row)];
}
// Unlike RowHeight, -1 is not accepted here as a way to address every row.
void FlexGrid::MergeRow(std::int32_t row, bool merge) {
  CheckRow(row, "forms::FlexGrid::MergeRow");
  mergeRows_[static_cast<std::size_t>(row)] = merge;
}
bool FlexGrid::MergeCol(std::int32_t col) const {
  CheckCol(col, "forms::FlexGrid::MergeCol");
  return mergeCols_[static_cast<std::size_t>(col)];
}
void FlexGrid::MergeCol(std::int32_t col, bool merge) {
  CheckCol(col, "forms::FlexGrid::MergeCol");
  mergeCols_[static_cast<std::size_t>(col)] = merge;
}

// Changes the grid's own font; cells with a font size of their own keep it.
void FlexGrid::FontSize(double size) {
  if (size <= 0) RaiseValue("forms::FlexGrid::FontSize");
  GetFont()->size = size;
}

// ---- geometry --------------------------------------------------------------

std::int32_t FlexGrid::RowPos(std::int32_t row) const {
  CheckRow(row, "forms::FlexGrid::RowPos");
  std::int32_t pos = 0;
  const std::int32_t fixed = std::min(fixedRows_, row);
  for (std::int32_t r = 0; r < fixed; ++r) pos += RowHeight(r);
  if (row < fixedRows_) return pos;
  if (row >= topRow_)
    for (std::int32_t r = topRow_; r < row; ++r) pos += RowHeight(r);
  else
    for (std::int32_t r = row; r < topRow_; ++r) pos -= RowHeight(r);
  return pos;
}

std::int32_t FlexGrid::ColPos(std::int32_t col) const {
  CheckCol(col, "forms::FlexGrid::ColPos");
  std::int32_t pos = 0;
  const std::int32_t fixed = std::min(fixedCols_, col);
  for (std::int32_t c = 0; c < fixed; ++c) pos += ColWidth(c);
  if (col < fixedCols_) return pos;
  if (col >= leftCol_)
    for (std::int32_t c = leftCol_; c < col; ++c) pos += ColWidth(c);
  else
    for (std::int32_t c = col; c < leftCol_; ++c) pos -= ColWidth(c);
  return pos;
}

// Room for the vertical bar is taken off whenever the ScrollBars setting includes it, whether or
// not the rows overflow. The margin comes off once for any setting but none, and a very narrow
// grid gives 0 rather than a negative width.
std::int32_t FlexGrid::ClientWidth() const {
  const bool vertical = scrollBars_ == flexScrollVertical || scrollBars_ == flexScrollBoth;
  const bool any = scrollBars_ != flexScrollNone;
  return std::max(0, Width() - (vertical ? kScrollBarSize : 0) - (any ? kBarMargin : 0));
}

std::int32_t FlexGrid::ClientHeight() const {
  const bool horizontal = scrollBars_ == flexScrollHorizontal || scrollBars_ == flexScrollBoth;
  const bool any = scrollBars_ != flexScrollNone;
  return std::max(0, Height() - (horizontal ? kScrollBarSize : 0) - (any ? kBarMargin : 0));
}

// A row counts as visible when its top edge lies inside the client area, even if its lower part is
// cut off. Rows between the fixed ones and topRow_ are scrolled away and are ruled out before
// their position is looked at.
bool FlexGrid::RowIsVisible(std::int32_t row) const {
  CheckRow(row, "forms::FlexGrid::RowIsVisible");
  if (RowHeight(row) == 0) return false;
  if (row >= fixedRows_ && row < topRow_) return false;
  return RowPos(row) < ClientHeight();
}

bool FlexGrid::ColIsVisible(std::int32_t col) const {
  CheckCol(col, "forms::FlexGrid::ColIsVisible");
  if (ColWidth(col) == 0) return false;
  if (col >= fixedCols_ && col < leftCol_) return false;
  return ColPos(col) < ClientWidth();
}

// Gives the row under a vertical position, or -1 below the last row. The visibility test matters
// because rows scrolled off can have negative positions and rows past the client area still have
// positions. The bottom edge belongs to the next row, so neighbours never both match.
std::int32_t FlexGrid::RowAt(float y) const {
  for (std::int32_t r = 0; r < rows_; ++r) {
    if (!RowIsVisible(r)) continue;
    const std::int32_t top = RowPos(r);
    if (y >= top && y < top + RowHeight(r)) return r;
  }
  return -1;
}

std::int32_t FlexGrid::ColAt(float x) const {
  for (std::int32_t c = 0; c < cols_; ++c) {
    if (!ColIsVisible(c)) continue;
    const std::int32_t left = ColPos(c);
    if (x >= left && x < left + ColWidth(c)) return c;
  }
  return -1;
}

void FlexGrid::ScrollBars(std::int16_t bars) {
  if (bars < flexScrollNone || bars > flexScrollBoth) RaiseValue("forms::FlexGrid::ScrollBars");
  scrollBars_ = bars;
}

// ---- rows added and removed ------------------------------------------------

void FlexGrid::AddItem(std::string_view item, std::optional<std::int32_t> index) {
  const std::int32_t at = index.value_or(rows_);
  if (at < 0 || at > rows_) RaiseValue("forms::FlexGrid::AddItem");
  // From here on rows_ is the new count, so rows_ - 1 is the blank row just added.
  Reshape(rows_ + 1, cols_);
  // Shift the rows at and after the insertion down by one.
  for (std::int32_t r = rows_ - 1; r > at; --r) {
    for (std::int32_t c = 0; c < cols_; ++c) At(r, c) = std::move(At(r - 1, c));
    rowHeights_[static_cast<std::size_t>(r)] = rowHeights_[static_cast<std::size_t>(r - 1)];
  }
  // Resets the format along with the text, so the new row inherits nothing from the row that stood
  // here.
  for (std::int32_t c = 0; c < cols_; ++c) At(at, c) = Cell{};
  rowHeights_[static_cast<std::size_t>(at)] = -1;
  const std::vector<std::string> values = Split(item, '\t');
  for (std::size_t c = 0; c < values.size() && static_cast<std::int32_t>(c) < cols_; ++c)
    At(at, static_cast<std::int32_t>(c)).text = values[c];
}

// Fixed rows cannot be removed, and neither can the last row that is not fixed.
void FlexGrid::RemoveItem(std::int32_t index) {
  CheckRow(index, "forms::FlexGrid::RemoveItem");
  if (index < fixedRows_) RaiseRow("forms::FlexGrid::RemoveItem");
  if (rows_ - fixedRows_ <= 1)
    ole::Raise(err::kCantRemoveLastRow, "forms::FlexGrid::RemoveItem",
               "Can not remove last non-fixed row");
  // Works from the top down, the reverse of AddItem, so each row is read before it is overwritten.
  for (std::int32_t r = index; r + 1 < rows_; ++r) {
    for (std::int32_t c = 0; c < cols_; ++c) At(r, c) = std::move(At(r + 1, c));
    rowHeights_[static_cast<std::size_t>(r)] = rowHeights_[static_cast<std::size_t>(r + 1)];
  }
  // Cuts off the last row, whose content has already moved up, and clamps the current cell,
  // selection and top row if they pointed at it.
  Reshape(rows_ - 1, cols_);
}

// ---- user actions ----------------------------------------------------------

void FlexGrid::UserClickCell(std::int32_t row, std::int32_t col, std::int16_t button,
                             std::int16_t shift) {
  RequireUsable("click");
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_ || !RowIsVisible(row) ||
      !ColIsVisible(col))
    ole::Raise(err::kRefused, "forms::FlexGrid::UserClickCell",
               "The cell " + std::to_string(row) + "," + std::to_string(col) + " of '" +
                   QualifiedName() + "' is not on the screen");
  Parent()->Focus(this);
  // The focus may not have arrived here; without it the click ends before any mouse event.
  if (!HasFocus()) return;
  // The pointer is placed at the cell's centre: a column at 960 with width 960 gives x = 1440.
  const float x = static_cast<float>(ColPos(col)) + static_cast<float>(ColWidth(col)) / 2;
  const float y = static_cast<float>(RowPos(row)) + static_cast<float>(RowHeight(row)) / 2;
  // Set before MouseDown so that handlers of the mouse events can already read the cell through
  // MouseRow and MouseCol.
  mouseRow_ = row;
  mouseCol_ = col;
  MouseDown.Raise(button, shift, x, y);
  // Clicking a fixed cell, or using another button, raises the mouse events but leaves the current
  // cell and selection alone.
  if (button == vbLeftButton && row >= fixedRows_ && col >= fixedCols_) MoveTo(row, col, row, col);
  MouseUp.Raise(button, shift, x, y);
  if (button == vbLeftButton) Click.Raise();
}

void FlexGrid::UserDblClickCell(std::int32_t row, std::int32_t col) {
  UserClickCell(row, col);
  // The complete click comes first; DblClick follows only if the grid still has the focus after
  // the click's handlers have run.
  if (HasFocus()) DblClick.Raise();
}

void FlexGrid::UserSelect(std::int32_t row1, std::int32_t col1, std::int32_t row2,
                          std::int32_t col2) {
  // The click sets the anchor, and the selection is then stretched from row_, col_ as they stand
  // afterwards. If the first cell is fixed, the click moves nothing and the earlier current cell
  // is the anchor. The second cell is checked only after the click, so a bad index raises its
  // error once the click's events are out.
  UserClickCell(row1, col1);
  if (!HasFocus()) return;
  CheckRow(row2, "forms::FlexGrid::UserSelect");
  CheckCol(col2, "forms::FlexGrid::UserSelect");
  MoveTo(row_, col_, row2, col2);
}

void FlexGrid::UserScroll(std::int32_t topRow, std::int32_t leftCol) {
  RequireUsable("scroll");
  CheckRow(topRow, "forms::FlexGrid::UserScroll");
  CheckCol(leftCol, "forms::FlexGrid::UserScroll");
  // Both directions go into one call, so a diagonal scroll raises a single Scroll event.
  ScrollTo(std::max(topRow, fixedRows_), std::max(leftCol, fixedCols_));
}

// ---- description -----------------------------------------------------------

std::string FlexGrid::DescribeState() const {
  std::string state = std::to_string(rows_) + "x" + std::to_string(cols_) + " fixed " +
                      std::to_string(fixedRows_) + "," + std::to_string(fixedCols_) + " cell " +
                      std::to_string(row_) + "," + std::to_string(col_);
  if (rowSel_ != row_ || colSel_ != col_)
    state += " to " + std::to_string(rowSel_) + "," + std::to_string(colSel_);
  state += " top " + std::to_string(topRow_) + " left " + std::to_string(leftCol_);
  for (std::int32_t r = 0; r < rows_; ++r) {
    state += "\n    |";
    for (std::int32_t c = 0; c < cols_; ++c) state += " " + Quote(At(r, c).text) + " |";
  }
  return state;
}

// ---- automation ------------------------------------------------------------

void FlexGrid::BuildDispatchTable(ole::DispatchTable<FlexGrid>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  using G = FlexGrid;
  AddCommonMembers(t);
  // The signatures select the getter and the setter from each overloaded pair, so passing the same
  // name twice is intended. Values arrive as variants and are converted before the setter runs its
  // own checks.
  const auto int32 = [&t](const char* name, std::int32_t (G::*get)() const,
                          void (G::*put)(std::int32_t)) {
    t.Property(
        name, [get](G& g, Args) { return Variant((g.*get)()); },
        [put](G& g, Args, const Variant& v) { (g.*put)(v.ToInt32()); });
  };
  int32("Rows", &G::Rows, &G::Rows);
  int32("Cols", &G::Cols, &G::Cols);
  int32("FixedRows", &G::FixedRows, &G::FixedRows);
  int32("FixedCols", &G::FixedCols, &G::FixedCols);
  int32("Row", &G::Row, &G::Row);
  int32("Col", &G::Col, &G::Col);
  int32("RowSel", &G::RowSel, &G::RowSel);
  int32("ColSel", &G::ColSel, &G::ColSel);
  int32("TopRow", &G::TopRow, &G::TopRow);
  int32("LeftCol", &G::LeftCol, &G::LeftCol);
  int32("RowHeightMin", &G::RowHeightMin, &G::RowHeightMin);
  const auto color = [&t](const char* name, Color (G::*get)() const, void (G::*put)(Color)) {
    t.Property(
        name, [get](G& g, Args) { return Variant((g.*get)()); },
        [put](G& g, Args, const Variant& v) { (g.*put)(v.ToInt32()); });
  };
  color("CellBackColor", &G::CellBackColor, &G::CellBackColor);
  color("CellForeColor", &G::CellForeColor, &G::CellForeColor);
  color("GridColor", &G::GridColor, &G::GridColor);
  color("GridColorFixed", &G::GridColorFixed, &G::GridColorFixed);
  color("BackColorFixed", &G::BackColorFixed, &G::BackColorFixed);
  color("ForeColorFixed", &G::ForeColorFixed, &G::ForeColorFixed);
  color("BackColorBkg", &G::BackColorBkg, &G::BackColorBkg);
  // Registered under the id of the default member, so a caller that names no member reaches the
  // current cell's text.
  t.Property(
      "Text", [](G& g, Args) { return Variant(g.Text()); },
      [](G& g, Args, const Variant& v) { g.Text(v.ToText()); }, ole::kDispIdValue);
  t.Property(
      "TextMatrix",
      [](G& g, Args a) {
        // The argument count is checked before a[0] and a[1] are read, because indexing a span is
        // not bounds checked. The new value comes separately in v and is not counted.
        ole::RequireArgs(a, 2);
        return Variant(g.TextMatrix(a[0].ToInt32(), a[1].ToInt32()));
      },
      [](G& g, Args a, const Variant& v) {
        ole::RequireArgs(a, 2);
        g.TextMatrix(a[0].ToInt32(), a[1].ToInt32(), v.ToText());
      });
  t.Property(
      "Clip", [](G& g, Args) { return Variant(g.Clip()); },
      [](G& g, Args, const Variant& v) { g.Clip(v.ToText()); });
  t.Property(
      "FormatString", [](G& g, Args) { return Variant(g.FormatString()); },
      [](G& g, Args, const Variant& v) { g.FormatString(v.ToText()); });
  t.Property(
      "CellFontBold", [](G& g, Args) { return Variant(g.CellFontBold()); },
      [](G& g, Args, const Variant& v) { g.CellFontBold(v.ToBool()); });
  t.Property(
      "CellAlignment", [](G& g, Args) { return Variant(g.CellAlignment()); },
      [](G& g, Args, const Variant& v) { g.CellAlignment(v.ToInt16()); });
  t.Property(
      "FillStyle", [](G& g, Args) { return Variant(g.FillStyle()); },
      [](G& g, Args, const Variant& v) { g.FillStyle(v.ToInt16()); });
  t.Property(
      "ScrollBars", [](G& g, Args) { return Variant(g.ScrollBars()); },
      [](G& g, Args, const Variant& v) { g.ScrollBars(v.ToInt16()); });
  t.Property(
      "AllowUserResizing", [](G& g, Args) { return Variant(g.AllowUserResizing()); },
      [](G& g, Args, const Variant& v) { g.AllowUserResizing(v.ToInt16()); });
  t.Property(
      "GridLines", [](G& g, Args) { return Variant(g.GridLines()); },
      [](G& g, Args, const Variant& v) { g.GridLines(v.ToInt16()); });
  t.Property(
      "GridLinesFixed", [](G& g, Args) { return Variant(g.GridLinesFixed()); },
      [](G& g, Args, const Variant& v) { g.GridLinesFixed(v.ToInt16()); });
  t.Property(
      "Option51", [](G& g, Args) { return Variant(g.Option51()); },
      [](G& g, Args, const Variant& v) { g.Option51(v.ToBool()); }, 51);
  t.Property(
      "FontName", [](G& g, Args) { return Variant(g.FontName()); },
      [](G& g, Args, const Variant& v) { g.FontName(v.ToText()); });
  t.Property(
      "FontSize", [](G& g, Args) { return Variant(g.FontSize()); },
      [](G& g, Args, const Variant& v) { g.FontSize(v.ToDouble()); });
  // For properties with one row or column argument. -1 is passed on unchanged, so setting all rows
  // or columns at once works through automation too.
  const auto indexed = [&t](const char* name, std::int32_t (G::*get)(std::int32_t) const,
                            void (G::*put)(std::int32_t, std::int32_t)) {
    t.Property(
        name,
        [get](G& g, Args a) {
          ole::RequireArgs(a, 1);
          return Variant((g.*get)(a[0].ToInt32()));
        },
        [put](G& g, Args a, const Variant& v) {
          ole::RequireArgs(a, 1);
          (g.*put)(a[0].ToInt32(), v.ToInt32());
        });
  };
  indexed("ColWidth", &G::ColWidth, &G::ColWidth);
  indexed("RowHeight", &G::RowHeight, &G::RowHeight);
  t.Property(
      "ColAlignment",
      [](G& g, Args a) {
        ole::RequireArgs(a, 1);
        return Variant(g.ColAlignment(a[0].ToInt32()));
      },
      [](G& g, Args a, const Variant& v) {
        ole::RequireArgs(a, 1);
        g.ColAlignment(a[0].ToInt32(), v.ToInt16());
      });
  // Registered without a setter, like the other members below that are computed from the grid's
  // state.
  t.Property("RowPos", [](G& g, Args a) {
    ole::RequireArgs(a, 1);
    return Variant(g.RowPos(a[0].ToInt32()));
  });
  t.Property("ColPos", [](G& g, Args a) {
    ole::RequireArgs(a, 1);
    return Variant(g.ColPos(a[0].ToInt32()));
  });
  t.Property("RowIsVisible", [](G& g, Args a) {
    ole::RequireArgs(a, 1);
    return Variant(g.RowIsVisible(a[0].ToInt32()));
  });
  t.Property("ColIsVisible", [](G& g, Args a) {
    ole::RequireArgs(a, 1);
    return Variant(g.ColIsVisible(a[0].ToInt32()));
  });
  t.Property("CellLeft", [](G& g, Args) { return Variant(g.CellLeft()); });
  t.Property("CellTop", [](G& g, Args) { return Variant(g.CellTop()); });
  t.Property("CellWidth", [](G& g, Args) { return Variant(g.CellWidth()); });
  t.Property("CellHeight", [](G& g, Args) { return Variant(g.CellHeight()); });
  t.Property("MouseRow", [](G& g, Args) { return Variant(g.MouseRow()); });
  t.Property("MouseCol", [](G& g, Args) { return Variant(g.MouseCol()); });
  t.Method("AddItem", [](G& g, Args a) {
    ole::RequireArgs(a, 1);
    // The second argument is optional. When missing it becomes an empty optional, which AddItem
    // takes as the end of the grid.
    const Variant& index = ole::Arg(a, 1);
    g.AddItem(a[0].ToText(), index.IsMissing() ? std::optional<std::int32_t>() : index.ToInt32());
    return Variant();
  });
  t.Method("RemoveItem", [](G& g, Args a) {
    ole::RequireArgs(a, 1);
    g.RemoveItem(a[0].ToInt32());
    return Variant();
  });
  t.Method("UserScroll", [](G& g, Args a) {
    ole::RequireArgs(a, 2);
    g.UserScroll(a[0].ToInt32(), a[1].ToInt32());
    return Variant();
  });
  t.Method("UserClickCell", [](G& g, Args a) {
    ole::RequireArgs(a, 2);
    // A missing button means the left one, so two arguments are enough for an ordinary click.
    const Variant& button = ole::Arg(a, 2);
    g.UserClickCell(a[0].ToInt32(), a[1].ToInt32(),
                    button.IsMissing() ? vbLeftButton : button.ToInt16());
    return Variant();
  });
}

}  // namespace forms
