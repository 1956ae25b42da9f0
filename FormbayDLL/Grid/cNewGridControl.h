// cNewGridControl: the editing grid. It turns a plain flexible grid on a
// form into a small spreadsheet whose cells are edited in place: the owning
// form hands it the grid, a drop button and a drop-down list of its own, and
// the class adds an edit box to the form and lays these over the current
// cell while it may be edited. Every cell has a type (0 not editable, 1 edit
// box, 2 drop-down list), a stored text and, for drop-down cells, a list of
// values under the key "R<row>C<column>". The grid's cell texts are the
// stored texts: the class keeps no table of texts of its own, so a text is
// held once, where it is shown.
//
// It reports every committed change of a cell through DataChanged (after the
// grid and the stored table hold the new text) and passes Ctrl shortcuts
// ("Ctrl+" and the decimal key code) and right clicks ("RMouse") to its
// owner through DoCommand. Owners call InitializeGridControl once from their
// form's load handler and SetGridSize whenever the shape of the table
// changes, then fill types, texts and lists and call ResizeControl.
// Positions and sizes are in twips; cells are addressed (row, column) from
// 0, fixed rows and columns included.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Automation/SafeArray.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Common/Event.h"
#include "Forms/Common/ScopedConnection.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace forms {
class Form;
class FlexGrid;
class CommandButton;
class ComboBox;
class TextBox;
}  // namespace forms

namespace formbay {

class cNewGridControl : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  // Cell types.
  enum CellType : std::int32_t { kNotEditable = 0, kEditBox = 1, kDropDown = 2 };
  // Where Enter moves after a commit.
  enum MoveOnEnterAction : std::int32_t { kStay = 0, kMoveDown = 1, kMoveRight = 2 };

  cNewGridControl(const cNewGridControl&) = delete;
  cNewGridControl& operator=(const cNewGridControl&) = delete;

  // Binds the form's grid, drop button and drop-down, adds the edit box to
  // the form ("mEditBox", or with 1, 2 ... appended while the name is
  // taken) and gives the controls their start: the drop button 180 twips
  // wide with the drop bitmap, overlays hidden, the grid enabled.
  void InitializeGridControl(forms::Form& parentForm, forms::FlexGrid& flexGrid,
                             forms::CommandButton& dropButton, forms::ComboBox& dropDown);

  // Commits a pending edit (the edit box's text, else the drop-down's) and
  // hides the overlays. Owners call it before they read the cells.
  void ValidateControl();
  // Gives the grid and the tables their shape: rows shown is displayRows
  // when it is not 0 and not more than rows, else rows (columns likewise).
  // Every text empty, every type 0, no value lists; the cells keep their
  // colours and the control is not resized.
  void SetGridSize(std::int32_t rows, std::int32_t cols, std::int32_t fixedRows,
                   std::int32_t fixedCols, std::int32_t displayRows, std::int32_t displayCols);
  // The value list of a cell; none (logged) when the cell has no list.
  ole::Variant GetCellDataList(std::int32_t row, std::int32_t col);
  void SetCellDataList(std::int32_t row, std::int32_t col, ole::Variant dataList);
  // A cell's type and stored text. Outside the tables: logged, 0 or empty
  // text, nothing set. Setting repaints or rewrites the one cell and raises no event.
  std::int32_t GetGridCellType(std::int32_t row, std::int32_t col);
  void SetGridCellType(std::int32_t row, std::int32_t col, std::int32_t cellType);
  std::string GetGridCellText(std::int32_t row, std::int32_t col);
  void SetGridCellText(std::int32_t row, std::int32_t col, const std::string& value);
  // Fills one cell of a table shaped by SetGridSize: its type, its text and
  // the background of its type, as
  // SetGridCellType and SetGridCellText leave them, with the overlays
  // hidden; but the current cell stays where it is, so a whole table fills
  // without an event per cell. Raises for a cell outside the tables.
  void FillGridCell(std::int32_t row, std::int32_t col, std::int32_t cellType, std::string_view text);
  // The same with the cell's own look set in the same step; a look without
  // a background keeps the background of the type.
  void FillGridCell(std::int32_t row, std::int32_t col, std::int32_t cellType, std::string_view text,
                    const forms::FlexGrid::CellFormat& look);
  // Fits the control to the rows and columns to be shown, as ResizeBehavior
  // says, with equal column widths when asked.
  void ResizeControl(bool setUniformColWidth);
  // The keyboard hook's Delete (15) and Enter (16); other codes do nothing.
  void DoAcceleratorCommand(std::int32_t accelCommand);
  // The grid's selection as a rectangle, corners in order.
  void GetSelectionRange(std::int32_t& rowTop, std::int32_t& colLeft, std::int32_t& rowBottom,
                         std::int32_t& colRight) const;

  // Properties.
  std::int32_t MoveOnEnter() const { return moveOnEnter_; }
  void MoveOnEnter(std::int32_t action) { moveOnEnter_ = action; }
  // Copies of the tables (0-based, in the shape SetGridSize gave; none
  // before it); setting replaces a whole table and repaints or rewrites
  // every cell of the grid the table holds.
  ole::SafeArray GridCellTypes() const;
  void GridCellTypes(const ole::SafeArray& cellTypes);
  ole::SafeArray GridText() const;
  void GridText(const ole::SafeArray& displayValues);
  bool Enabled() const { return enabled_; }
  void Enabled(bool enabled);
  // While true no overlay is shown when the grid gains focus, changes its
  // current cell or scrolls.
  bool SkipIndicate() const { return skipIndicate_; }
  void SkipIndicate(bool skip) { skipIndicate_ = skip; }
  // What ResizeControl changes: 0 width, height and scroll bars; 1 height and
  // scroll bars; 2 scroll bars only; any other value nothing.
  std::int32_t ResizeBehavior() const { return resizeBehavior_; }
  void ResizeBehavior(std::int32_t behavior) { resizeBehavior_ = behavior; }
  // Where the grid's container stands on the form (0 when the grid stands on the form).
  std::int32_t FrameOffsetLeft() const { return frameOffsetLeft_; }
  void FrameOffsetLeft(std::int32_t value) { frameOffsetLeft_ = value; }
  std::int32_t FrameOffsetTop() const { return frameOffsetTop_; }
  void FrameOffsetTop(std::int32_t value) { frameOffsetTop_ = value; }
  // The edit box the class added to the form.
  forms::TextBox* EditBox() const { return editBox_.get(); }

  // Row, column, old text, new text of each committed change.
  forms::Event<std::int32_t, std::int32_t, const std::string&, const std::string&> DataChanged;
  // Command text, current row, current column.
  forms::Event<const std::string&, std::int32_t, std::int32_t> DoCommand;

 private:
  struct Rect {
    std::int32_t left, top, width, height;
  };
  static std::string ListKey(std::int32_t row, std::int32_t col);
  // A cell's type; raises 9 outside the table.
  std::int32_t& TypeAt(std::int32_t row, std::int32_t col);
  std::int32_t TypeAt(std::int32_t row, std::int32_t col) const;
  std::int32_t CurrentType() const;
  Rect CurrentCellRect() const;
  void HideOverlays();
  void ApplyLook();
  void Commit(const std::string& text);
  void CommitPending();
  void MoveAfterEnter();
  void MoveDown();
  void MoveUp();
  void EnterStep();
  void DeleteStep();
  void AddEditBox(forms::Form& form);

  void zp_IndicateInCell();
  void zp_EditInCell(std::int32_t keyAscii);
  void zp_UpdateCellTypes(std::int32_t row, std::int32_t col);

  // Event handlers.
  void Grid_KeyDown(std::int16_t keyCode, std::int16_t shift);
  void Grid_KeyPress(std::int32_t keyAscii);
  void Grid_RowColChange();
  void Grid_Scroll();
  void Grid_GotFocus();
  void Grid_MouseDown(std::int16_t button);
  void EditBox_KeyDown(std::int16_t keyCode);
  void EditBox_Validate();
  void DropButton_Click();
  void DropDown_Click();

  forms::Form* parent_ = nullptr;  // the form that holds the grid and this object
  std::shared_ptr<forms::FlexGrid> grid_;
  std::shared_ptr<forms::CommandButton> dropButton_;
  std::shared_ptr<forms::ComboBox> dropDown_;
  std::shared_ptr<forms::TextBox> editBox_;
  std::vector<forms::ScopedConnection> connections_;

  std::vector<std::int32_t> types_;                           // cell types, column by column
  std::unordered_map<std::string, ole::Variant> valueLists_;  // by "R<row>C<column>"

  bool enabled_ = false;
  std::int32_t rows_ = 0;
  std::int32_t cols_ = 0;
  std::int32_t rowsShown_ = 0;
  std::int32_t colsShown_ = 0;
  std::int32_t currentRow_ = 0;  // the class's copy of the grid's current cell
  std::int32_t currentCol_ = 0;
  std::int32_t frameOffsetLeft_ = 0;
  std::int32_t frameOffsetTop_ = 0;
  bool skipIndicate_ = false;
  bool editPending_ = false;      // the edit box was opened over the current cell
  bool dropDownPending_ = false;  // the drop-down was opened over the current cell
  bool dropDownFilling_ = false;  // the drop-down's selection is being set by code
  std::int32_t moveOnEnter_ = kMoveDown;
  std::int32_t resizeBehavior_ = 0;
};

}  // namespace formbay
