// CGridControl: a thin wrapper around one flexible grid, for the pages of the
// shape conversion wizard that show a table of shapes and field mappings.
// It passes the grid's properties on under its own names, adds cell access
// by row and column, a set of locked cells painted as read-only (the owner
// asks CellLocked and refuses an edit itself), a sizing that fits the
// control to a number of rows and columns to show and formats the header
// row, an operation that keeps the texts of column 1 unique, and the grid's
// events passed on under three switches that the wrapper clears while it
// moves the current cell itself. It has no editors of its own.
//
// Rows and columns count from 0, the fixed header row is row 0; positions
// and sizes are in twips. Row and col refuse an invalid value by logging
// it; ClearRange stops silently at its first error; every other member
// passes the grid's error to its caller.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Forms/Controls/FlexGrid.h"
#include "Forms/Common/Event.h"
#include "Forms/Common/ScopedConnection.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace forms {
class ComboBox;
class ListBox;
}  // namespace forms

namespace formbay {

class CGridControl : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  CGridControl(const CGridControl&) = delete;
  CGridControl& operator=(const CGridControl&) = delete;

  // Attaches the grid and passes its events on.
  void GridObj(const std::shared_ptr<forms::FlexGrid>& flexGrid);
  forms::FlexGrid& Grid() const;

  // Table shape.
  std::int32_t Rows() const { return Grid().Rows(); }
  void Rows(std::int32_t rows) { Grid().Rows(rows); }
  std::int32_t Cols() const { return Grid().Cols(); }
  void Cols(std::int32_t cols) { Grid().Cols(cols); }
  std::int32_t FixedRows() const { return Grid().FixedRows(); }
  void FixedRows(std::int32_t rows) { Grid().FixedRows(rows); }
  std::int32_t FixedCols() const { return Grid().FixedCols(); }
  void FixedCols(std::int32_t cols) { Grid().FixedCols(cols); }

  // Current cell and selection. A row or column the grid refuses is logged
  // and the current cell stays.
  std::int32_t Row() const { return Grid().Row(); }
  void Row(std::int32_t row);
  std::int32_t Col() const { return Grid().Col(); }
  void Col(std::int32_t col);
  std::int32_t RowSel() const { return Grid().RowSel(); }
  void RowSel(std::int32_t row) { Grid().RowSel(row); }
  std::int32_t ColSel() const { return Grid().ColSel(); }
  void ColSel(std::int32_t col) { Grid().ColSel(col); }
  std::int32_t TopRow() const { return Grid().TopRow(); }
  void TopRow(std::int32_t row) { Grid().TopRow(row); }
  std::int32_t LeftCol() const { return Grid().LeftCol(); }
  void LeftCol(std::int32_t col) { Grid().LeftCol(col); }

  // Cell texts.
  std::string Text() const { return Grid().Text(); }
  void Text(const std::string& text) { Grid().Text(text); }
  std::string TextRC(std::int32_t row, std::int32_t col) const {
    return Grid().TextMatrix(row, col);
  }
  void TextRC(std::int32_t row, std::int32_t col, const std::string& text) {
    Grid().TextMatrix(row, col, text);
  }
  std::string Clip() const { return Grid().Clip(); }
  void Clip(const std::string& text) { Grid().Clip(text); }
  std::string FormatString() const { return Grid().FormatString(); }
  void FormatString(const std::string& format) { Grid().FormatString(format); }

  // Format of the current cell.
  forms::Color CellColor() const { return Grid().CellBackColor(); }
  void CellColor(forms::Color color) { Grid().CellBackColor(color); }
  forms::Color FontColor() const { return Grid().CellForeColor(); }
  void FontColor(forms::Color color) { Grid().CellForeColor(color); }
  bool CellFontBold() const { return Grid().CellFontBold(); }
  void CellFontBold(bool bold) { Grid().CellFontBold(bold); }
  std::int16_t CellAlignment() const { return Grid().CellAlignment(); }
  void CellAlignment(std::int16_t alignment) { Grid().CellAlignment(alignment); }

  // Rows and columns.
  std::int32_t RowHeight(std::int32_t row) const { return Grid().RowHeight(row); }
  void RowHeight(std::int32_t row, std::int32_t height) { Grid().RowHeight(row, height); }
  std::int32_t ColWidth(std::int32_t col) const { return Grid().ColWidth(col); }
  void ColWidth(std::int32_t col, std::int32_t width) {
    Grid().ColWidth(col, width);
  }  // -1: every column
  std::int16_t ColAlignment(std::int32_t col) const { return Grid().ColAlignment(col); }
  void ColAlignment(std::int32_t col, std::int16_t alignment) {
    Grid().ColAlignment(col, alignment);
  }
  std::int32_t RowHeightMin() const { return Grid().RowHeightMin(); }
  void RowHeightMin(std::int32_t height) { Grid().RowHeightMin(height); }
  void GridLineColor(forms::Color color) { Grid().GridColor(color); }
  void FillStyle(std::int16_t style) { Grid().FillStyle(style); }

  // The whole control.
  bool Visible() const { return Grid().Visible(); }
  void Visible(bool visible) { Grid().Visible(visible); }
  bool Enabled() const { return Grid().Enabled(); }
  void Enabled(bool enabled) { Grid().Enabled(enabled); }
  std::string FontName() const { return Grid().FontName(); }
  void FontName(const std::string& name) { Grid().FontName(name); }
  std::int32_t FontSize() const;  // whole points
  void FontSize(std::int32_t size) { Grid().FontSize(size); }
  std::int32_t WidthGrid() const { return Grid().Width(); }
  void WidthGrid(std::int32_t width) { Grid().Width(width); }
  std::int32_t HeightGrid() const { return Grid().Height(); }
  void HeightGrid(std::int32_t height) { Grid().Height(height); }
  bool RowIsVisible(std::int32_t row) const { return Grid().RowIsVisible(row); }
  bool ColIsVisible(std::int32_t col) const { return Grid().ColIsVisible(col); }
  std::int32_t RowPos(std::int32_t row) const { return Grid().RowPos(row); }
  std::int32_t ColPos(std::int32_t col) const { return Grid().ColPos(col); }
  std::int32_t CellLeft() const { return Grid().CellLeft(); }
  std::int32_t CellTop() const { return Grid().CellTop(); }
  std::int32_t CellWidth() const { return Grid().CellWidth(); }
  std::int32_t CellHeight() const { return Grid().CellHeight(); }
  std::int32_t TopGrid() const { return Grid().Top(); }
  std::int32_t LeftGrid() const { return Grid().Left(); }
  std::string Name() const { return Grid().Name(); }

  // Kept for the owner.
  std::int32_t ControlType() const { return controlType_; }
  void ControlType(std::int32_t type) { controlType_ = type; }
  const std::string& AppName() const { return appName_; }
  void AppName(std::string name) { appName_ = std::move(name); }
  // Whether the grid's enter-cell, leave-cell and selection-change events are passed on.
  bool DoEnterCell = true;
  bool DoLeaveCell = true;
  bool DoSelChange = true;

  void SetActiveCell(std::int32_t row, std::int32_t col);
  void GetActiveCell(std::int32_t& row, std::int32_t& col) const;
  // The current cell (row1, col1), the selection extended to (row2, col2).
  void SetSelection(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2);
  // Current row and column, selection row and column, as they are.
  void GetSelection(std::int32_t& row1, std::int32_t& col1, std::int32_t& row2,
                    std::int32_t& col2) const;
  // Empties the range (the current cell alone unless the fill style repeats
  // over the selection) and makes its first cell current; an error ends it silently.
  void ClearRange(std::int32_t rowStart, std::int32_t colStart, std::int32_t rowEnd,
                  std::int32_t colEnd);
  void AddItem(const std::string& data, std::int16_t row) { Grid().AddItem(data, row); }
  void DeleteRow(std::int32_t row) { Grid().RemoveItem(row); }
  void SetFocus() { Grid().SetFocus(); }

  // A locked cell is painted in the button-face colour, an unlocked one in
  // the window background. The current cell is the one before afterwards,
  // and no cell event reaches the owner meanwhile.
  bool CellLocked(std::int32_t row, std::int32_t col) const;
  void CellLocked(std::int32_t row, std::int32_t col, bool locked);
  // CellLocked for the rectangle, from the first corner towards the second.
  void RangeLock(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2,
                 bool lock);
  // Header formats, cell by cell: each leaves the current cell on the last one it touched.
  void ColAlignmentHeader(std::int32_t colStart, std::int32_t colEnd, std::int16_t alignment);
  void RowFontBoldHeader(std::int32_t rowStart, std::int32_t rowEnd, bool bold);
  void ColFontBoldHeader(std::int32_t colStart, std::int32_t colEnd, bool bold);
  // Empties column 1 of every other non-fixed row whose column-1 text equals that of the row.
  void MakeMutuallyExclusive(std::int32_t row);
  // Sets rows and columns, formats column 0 and the header row, and fits the
  // control's height to the rows to show, the columns sharing its width.
  void SetGridSize(std::int32_t rows, std::int32_t cols, std::int32_t maxDisplayRows,
                   std::int32_t maxDisplayCols);
  // The index of the first entry whose text is exactly the text, -1 when none.
  static std::int16_t GetIndex(const forms::ListBox& control, const std::string& text);
  static std::int16_t GetIndex(const forms::ComboBox& control, const std::string& text);

  // The grid's events.
  forms::Event<> SelChange;
  forms::Event<> GotFocus;
  forms::Event<> EnterCell;
  forms::Event<> LeaveCell;
  forms::Event<std::int32_t&> KeyPress;                              // the character's code point
  forms::Event<std::int16_t&, std::int16_t> KeyDown;                 // key code, shift state
  forms::Event<std::int16_t, std::int16_t, float, float> MouseDown;  // button, shift state, x, y
  forms::Event<> Scroll;

 private:
  // Clears the three switches for the length of a scope.
  class QuietCells {
   public:
    explicit QuietCells(CGridControl& grid);
    ~QuietCells();
    QuietCells(const QuietCells&) = delete;
    QuietCells& operator=(const QuietCells&) = delete;

   private:
    CGridControl& grid_;
    bool enter_, leave_, selChange_;
  };

  std::shared_ptr<forms::FlexGrid> grid_;
  std::vector<forms::ScopedConnection> connections_;
  std::int32_t controlType_ = 0;
  std::string appName_;
  std::set<std::pair<std::int32_t, std::int32_t>> locked_;  // (row, column)
};

}  // namespace formbay
