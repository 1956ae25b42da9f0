// The flexible grid: a table of text cells addressed (row, column) from 0,
// fixed rows and columns included, with a current cell, a selection, per
// cell colours, fonts and alignment, row heights and column widths in
// twips, scrolling, and the grid's events.
//
// Event rules: moving the current cell, by code (Row, Col) or by a person,
// raises LeaveCell (the old cell still current), EnterCell and RowColChange
// (the new one current), then SelChange when the selection changed; setting
// Row or Col also collapses the selection onto the current cell. Changing
// TopRow or LeftCol raises Scroll. Arrow keys do not move the current cell:
// the grid only raises its key events, and owners move the cell themselves.
// Cell texts raise no event.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Forms/Core/DispatchControl.h"

namespace forms {

// Cell alignment codes.
enum FlexAlignment : std::int16_t {
  flexAlignLeftTop = 0,
  flexAlignLeftCenter = 1,
  flexAlignLeftBottom = 2,
  flexAlignCenterTop = 3,
  flexAlignCenterCenter = 4,
  flexAlignCenterBottom = 5,
  flexAlignRightTop = 6,
  flexAlignRightCenter = 7,
  flexAlignRightBottom = 8,
  flexAlignGeneral = 9,
};

enum FlexFillStyle : std::int16_t { flexFillSingle = 0, flexFillRepeat = 1 };
enum FlexScrollBars : std::int16_t {
  flexScrollNone = 0,
  flexScrollHorizontal = 1,
  flexScrollVertical = 2,
  flexScrollBoth = 3
};
enum FlexGridLines : std::int16_t {
  flexGridNone = 0,
  flexGridFlat = 1,
  flexGridInset = 2,
  flexGridRaised = 3
};

class FlexGrid : public DispatchControl<FlexGrid> {
 public:
  static constexpr std::string_view kTypeName = "FlexGrid";
  static constexpr std::int32_t kDefaultRowHeight = 240;  // twips
  static constexpr std::int32_t kDefaultColWidth = 960;   // twips
  static constexpr std::int32_t kScrollBarSize = 195;     // twips across a scroll bar
  static constexpr std::int32_t kBarMargin = 10;          // twips any scroll bar adds to both sizes

  FlexGrid(std::string name, std::int16_t index);

  // Shape. Growing keeps the cells that stay; fixed counts may not exceed
  // the totals (380 otherwise).
  std::int32_t Rows() const { return rows_; }
  void Rows(std::int32_t rows);
  std::int32_t Cols() const { return cols_; }
  void Cols(std::int32_t cols);
  std::int32_t FixedRows() const { return fixedRows_; }
  void FixedRows(std::int32_t rows);
  std::int32_t FixedCols() const { return fixedCols_; }
  void FixedCols(std::int32_t cols);

  // Current cell and selection. Invalid values raise 30009 / 30010.
  std::int32_t Row() const { return row_; }
  void Row(std::int32_t row);
  std::int32_t Col() const { return col_; }
  void Col(std::int32_t col);
  std::int32_t RowSel() const { return rowSel_; }
  void RowSel(std::int32_t row);
  std::int32_t ColSel() const { return colSel_; }
  void ColSel(std::int32_t col);
  std::int32_t TopRow() const { return topRow_; }
  void TopRow(std::int32_t row);
  std::int32_t LeftCol() const { return leftCol_; }
  void LeftCol(std::int32_t col);

  // Texts.
  std::string Text() const { return TextMatrix(row_, col_); }
  void Text(std::string_view text);  // the current cell, or the selection under FillStyle repeat
  std::string TextMatrix(std::int32_t row, std::int32_t col) const;
  void TextMatrix(std::int32_t row, std::int32_t col, std::string_view text);
  // Every cell's text empty, fixed cells included; formats stay.
  void ClearTexts();
  // The selection as text: TAB between cells, CR between rows.
  std::string Clip() const;
  // Pastes TAB/CR text into the selection from its top-left cell; what
  // falls outside the selection is dropped.
  void Clip(std::string_view text);
  // "<Name|^Value|>Unit;|Row 1|Row 2": column headers (with "<" left, "^"
  // centre, ">" right alignment) and row headers after ";".
  const std::string& FormatString() const { return formatString_; }
  void FormatString(std::string_view format);

  // Format of the current cell (or of the selection under FillStyle repeat).
  Color CellBackColor() const;  // 0: the grid's colour
  void CellBackColor(Color color);
  Color CellForeColor() const;
  void CellForeColor(Color color);
  bool CellFontBold() const;
  void CellFontBold(bool bold);
  bool CellFontItalic() const;
  void CellFontItalic(bool italic);
  std::string CellFontName() const;
  void CellFontName(std::string_view name);
  double CellFontSize() const;
  void CellFontSize(double size);
  std::int16_t CellAlignment() const;
  void CellAlignment(std::int16_t alignment);
  std::int16_t FillStyle() const { return fillStyle_; }
  void FillStyle(std::int16_t style);
  // A cell's format put directly, as a fill of many cells puts it: the parts
  // given are set and the others kept; the current cell, the selection and
  // FillStyle play no part and no event is raised. Raises as the Cell
  // properties do for a value out of range, 30009 / 30010 for the cell.
  struct CellFormat {
    std::optional<Color> back;
    std::optional<bool> bold;
    std::optional<double> fontSize;
    std::optional<std::int16_t> alignment;
  };
  void FormatCellAt(std::int32_t row, std::int32_t col, const CellFormat& format);
  // The background a cell is painted with: its own colour, else the grid's.
  Color CellColorAt(std::int32_t row, std::int32_t col) const;

  // Rows and columns.
  std::int16_t ColAlignment(std::int32_t col) const;
  void ColAlignment(std::int32_t col, std::int16_t alignment);  // -1: every column
  std::int32_t RowHeight(std::int32_t row) const;               // at least RowHeightMin
  void RowHeight(std::int32_t row, std::int32_t height);        // -1: every row
  std::int32_t ColWidth(std::int32_t col) const;
  void ColWidth(std::int32_t col, std::int32_t width);  // -1: every column; width -1: default
  std::int32_t RowHeightMin() const { return rowHeightMin_; }
  void RowHeightMin(std::int32_t height);
  bool MergeRow(std::int32_t row) const;
  void MergeRow(std::int32_t row, bool merge);
  bool MergeCol(std::int32_t col) const;
  void MergeCol(std::int32_t col, bool merge);
  std::int16_t MergeCells() const { return mergeCells_; }
  void MergeCells(std::int16_t mode) { mergeCells_ = mode; }

  // Geometry in twips within the control.
  std::int32_t RowPos(std::int32_t row) const;
  std::int32_t ColPos(std::int32_t col) const;
  bool RowIsVisible(std::int32_t row) const;
  bool ColIsVisible(std::int32_t col) const;
  std::int32_t CellLeft() const { return ColPos(col_); }
  std::int32_t CellTop() const { return RowPos(row_); }
  std::int32_t CellWidth() const { return ColWidth(col_); }
  std::int32_t CellHeight() const { return RowHeight(row_); }
  // The area the cells are drawn in, the control less its scroll bars.
  std::int32_t ClientWidth() const;
  std::int32_t ClientHeight() const;
  // The cell under a point of the control (twips), or -1 past the last cell.
  std::int32_t RowAt(float y) const;
  std::int32_t ColAt(float x) const;
  std::int32_t MouseRow() const { return mouseRow_; }
  std::int32_t MouseCol() const { return mouseCol_; }

  // Look.
  std::int16_t ScrollBars() const { return scrollBars_; }
  void ScrollBars(std::int16_t bars);
  std::int16_t AllowUserResizing() const { return allowUserResizing_; }
  void AllowUserResizing(std::int16_t mode) { allowUserResizing_ = mode; }
  Color GridColor() const { return gridColor_; }
  void GridColor(Color c) { gridColor_ = c; }
  Color GridColorFixed() const { return gridColorFixed_; }
  void GridColorFixed(Color c) { gridColorFixed_ = c; }
  std::int16_t GridLines() const { return gridLines_; }
  void GridLines(std::int16_t style) { gridLines_ = style; }
  std::int16_t GridLinesFixed() const { return gridLinesFixed_; }
  void GridLinesFixed(std::int16_t style) { gridLinesFixed_ = style; }
  Color BackColorFixed() const { return backColorFixed_; }
  void BackColorFixed(Color c) { backColorFixed_ = c; }
  Color ForeColorFixed() const { return foreColorFixed_; }
  void ForeColorFixed(Color c) { foreColorFixed_ = c; }
  Color BackColorBkg() const { return backColorBkg_; }
  void BackColorBkg(Color c) { backColorBkg_ = c; }
  Color BackColorSel() const { return backColorSel_; }
  void BackColorSel(Color c) { backColorSel_ = c; }
  Color ForeColorSel() const { return foreColorSel_; }
  void ForeColorSel(Color c) { foreColorSel_ = c; }
  std::int16_t Appearance() const { return appearance_; }  // 0 flat, 1 3-D
  void Appearance(std::int16_t a) { appearance_ = a; }
  std::int16_t BorderStyle() const { return borderStyle_; }  // 0 none, 1 single
  void BorderStyle(std::int16_t s) { borderStyle_ = s; }
  bool Redraw() const { return redraw_; }
  void Redraw(bool on) { redraw_ = on; }
  // The Boolean owners switch off through dispatch id 51; kept as given.
  bool Option51() const { return option51_; }
  void Option51(bool on) { option51_ = on; }
  const std::string& FontName() const { return GetFont()->name; }
  void FontName(std::string_view name) { GetFont()->name = std::string(name); }
  double FontSize() const { return GetFont()->size; }
  void FontSize(double size);

  // Rows added and removed. AddItem's text holds the cells TAB-separated.
  void AddItem(std::string_view item, std::optional<std::int32_t> index = {});
  void RemoveItem(std::int32_t index);  // raises 30015 for the last non-fixed row

  Event<> RowColChange;
  Event<> SelChange;
  Event<> EnterCell;
  Event<> LeaveCell;
  Event<> Scroll;

  // A person presses a mouse button on a cell: the focus moves to the grid,
  // MouseDown (at the cell's centre), with the left button on a non-fixed
  // cell the current cell moves there, MouseUp, and with the left button Click.
  void UserClickCell(std::int32_t row, std::int32_t col, std::int16_t button = vbLeftButton,
                     std::int16_t shift = 0);
  void UserDblClickCell(std::int32_t row, std::int32_t col);
  // A person drags a selection from one cell to another.
  void UserSelect(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2);
  // A person scrolls the grid.
  void UserScroll(std::int32_t topRow, std::int32_t leftCol);

  static void BuildDispatchTable(ole::DispatchTable<FlexGrid>& t);

 protected:
  std::string DescribeState() const override;

 private:
  // A grid may hold many thousands of cells, so a cell fills one cache
  // line: the rare font name is held apart and the parts of its format
  // that are set are marked in one byte.
  struct alignas(64) Cell {
    enum Part : std::uint8_t { kBack = 1, kFore = 2, kBold = 4, kItalic = 8, kFontSize = 16, kAlignment = 32 };
    std::string text;
    double fontSize = 0;
    std::unique_ptr<std::string> fontName;
    Color back = 0;
    Color fore = 0;
    std::int16_t alignment = 0;
    bool bold = false;
    bool italic = false;
    std::uint8_t parts = 0;  // the parts set

    bool Has(Part part) const { return (parts & part) != 0; }
    template <class T>
    void Set(Part part, T& field, T value) {
      field = value;
      parts = static_cast<std::uint8_t>(parts | part);
    }
  };

  Cell& At(std::int32_t row, std::int32_t col);
  const Cell& At(std::int32_t row, std::int32_t col) const;
  void Reshape(std::int32_t rows, std::int32_t cols);
  void CheckRow(std::int32_t row, const char* source) const;
  void CheckCol(std::int32_t col, const char* source) const;
  // Moves the current cell and the selection, raising the events.
  void MoveTo(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel);
  void ScrollTo(std::int32_t topRow, std::int32_t leftCol);
  void ClampPositions();
  // The cells a format put applies to: the current one, or the selection.
  template <class F>
  void ForTarget(F apply);
  struct Span {
    std::int32_t top, left, bottom, right;
  };
  Span Selection() const;

  std::int32_t rows_ = 2, cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
  std::int32_t row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1, topRow_ = 1, leftCol_ = 1;
  // Column by column: an owner fills a column's cells one after the other
  // (a column per record), and they lie side by side.
  std::vector<Cell> cells_;
  std::vector<std::int32_t> rowHeights_;  // -1: default
  std::vector<std::int32_t> colWidths_;   // -1: default
  std::vector<std::int16_t> colAlignments_;
  std::vector<bool> mergeRows_, mergeCols_;
  std::int32_t rowHeightMin_ = 0;
  std::int32_t mouseRow_ = 0, mouseCol_ = 0;
  std::string formatString_;
  std::int16_t fillStyle_ = flexFillSingle;
  std::int16_t scrollBars_ = flexScrollBoth;
  std::int16_t allowUserResizing_ = 0;
  std::int16_t mergeCells_ = 0;
  Color gridColor_ = kColorLightGrey;
  Color gridColorFixed_ = kColorBlack;
  std::int16_t gridLines_ = flexGridFlat;
  std::int16_t gridLinesFixed_ = flexGridInset;
  Color backColorFixed_ = kSysButtonFace;
  Color foreColorFixed_ = kSysButtonText;
  Color backColorBkg_ = kSysApplicationWorkspace;
  Color backColorSel_ = kSysHighlight;
  Color foreColorSel_ = kSysHighlightText;
  std::int16_t appearance_ = 1;
  std::int16_t borderStyle_ = 1;
  bool redraw_ = true;
  bool option51_ = true;
};

}  // namespace forms
