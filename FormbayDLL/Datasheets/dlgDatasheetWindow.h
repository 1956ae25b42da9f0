// dlgDatasheetWindow: the borderless form that fills the Datasheet Window.
// Its controller (CDatasheetWindow) makes it a child of the anchored host
// window and fills its grid; the form owns the grid's look, the arrow keys
// the editing grid leaves alone, the two popup menus, and the clipboard and
// fill commands on the grid's selection. In-cell editing is the editing
// grid's (cNewGridControl), which the form creates at load and binds to its
// grid.
//
// Every change of cell texts reaches the controller as one DataChanged with
// a change list: a text array with bounds (0 to 2, 0 to n - 1), entry k
// holding the grid row and column as decimal texts and the cell's new text.
//
// The clipboard table format, written by Copy and read by Paste: plain text,
// the cells of a row separated by TAB, rows by CR alone, nothing after the
// last cell; the single character 5 stands for one empty cell. Paste also
// takes CR LF and LF as row ends, as other programs write them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/SafeArray.h"
#include "Forms/Common/Event.h"
#include "Forms/Core/Form.h"
#include "Forms/Common/ScopedConnection.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace forms {
class FlexGrid;
}

namespace formbay {

class cNewGridControl;

// A table of texts read from the clipboard: rows of cells, every row as wide
// as the widest (the cells a shorter row lacks empty).
struct ClipboardTable {
  std::vector<std::vector<std::string>> cells;
  std::int32_t Rows() const { return static_cast<std::int32_t>(cells.size()); }
  std::int32_t Cols() const { return cells.empty() ? 0 : static_cast<std::int32_t>(cells[0].size()); }
};

class dlgDatasheetWindow : public forms::Form, public DialogsPart {
 public:
  explicit dlgDatasheetWindow(DialogsContextRef context);
  ~dlgDatasheetWindow() override;

  // True while the grid, its edit box, drop button or drop-down list has the focus.
  bool FormHasFocus() const { return hasFocus_; }
  // Whether the grid (True) or the label "No Components Selected" (False) is shown.
  bool ShowTable() const { return showTable_; }
  void ShowTable(bool show);
  // The editing grid over the form's grid; made at load.
  cNewGridControl& GridControl();
  forms::FlexGrid& FlexGrid();
  // Fits the grid into the form with a 10-twip frame and scroll bars for
  // what does not fit; the current cell stays and the grid is scrolled to
  // the top-left.
  void ResizeGrid();
  // An accelerator code of the keyboard hook: 2 Cut, 3 Copy, 4 Paste, 5 Fill
  // Right, 6 Fill Down, 15 Delete and 16 Enter (the editing grid's); other
  // codes do nothing.
  void DoAcceleratorCommand(std::int32_t accelCommand);

  // The text of a table in the clipboard table format, and back.
  static std::string ClipboardText(const std::vector<std::vector<std::string>>& rows);
  static ClipboardTable ReadClipboardTable(std::string_view text);

  // The change list of one user action.
  forms::Event<const ole::SafeArray&> DataChanged;
  // "&Edit Tag Number" was chosen; the leftmost column of the selection.
  forms::Event<std::int32_t> EditTagNumber;

 protected:
  void Build() override;
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(bool& cancel) override;

 private:
  // Runs an edit command ("Copy", "Cut", "Paste", "FillDown", "FillRight")
  // on the selection; an error (a clipboard another program holds) is shown
  // and leaves the grid as it was.
  void RunEditCommand(std::string_view command);
  void DoEditCommand(std::string_view command);
  // Reports every editable cell of the rectangle, changed or not.
  void RaiseDataChanged(std::int32_t top, std::int32_t left, std::int32_t bottom,
                        std::int32_t right);
  bool Editable(std::int32_t row, std::int32_t col);
  void ShowError(const std::exception& e) const;

  void FlexGrid_KeyDown(std::int16_t keyCode, std::int16_t shift);
  void FlexGrid_SelChange();
  void mGrid_DataChanged(std::int32_t row, std::int32_t col, const std::string& newValue);
  void mGrid_DoCommand(const std::string& command, std::int32_t row, std::int32_t col);
  void FocusChanged(bool hasFocus) { hasFocus_ = hasFocus; }

  std::unique_ptr<cNewGridControl> mGrid_;
  std::vector<forms::ScopedConnection> gridConnections_;
  bool hasFocus_ = false;
  bool showTable_ = false;
};

}  // namespace formbay
