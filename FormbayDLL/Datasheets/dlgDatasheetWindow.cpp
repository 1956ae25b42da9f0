/*
 * Runs a borderless form that shows either a grid of values or a centred label, and turns what the
 * user does in the grid into change lists. Loading the form creates the editing grid and connects
 * its events, so public access to it goes through GridControl, which loads the form first. Menu
 * clicks and the edit accelerators meet in RunEditCommand, which passes the command to
 * DoEditCommand and shows any error. Single-cell edits come in through mGrid_DataChanged instead.
 * Both paths end in the DataChanged event with an array of the same layout.
 */
#include "FormbayDLL/Datasheets/dlgDatasheetWindow.h"

#include <algorithm>

#include "CorvaDLL/mDialogGlobals.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/MenuItem.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Common/WindowDefs.h"
#include "FormbayDLL/Grid/cNewGridControl.h"
#include "FormbayDLL/Common/mDialogGlobals.h"

namespace formbay {
namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kEmptyCell = "\x05";  // one empty cell on the clipboard
constexpr std::int32_t kFrame = 10;              // twips of black frame around the grid
constexpr std::int16_t kLabelCentre = 2;
constexpr std::int16_t kGraphical = 1;
constexpr std::int16_t kTransparent = 0;
constexpr std::int16_t kResizeColumns = 1;

// The result has at least one part, and empty parts are kept so that cells stay in their columns:
// "a", TAB, TAB, "b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> SplitAt(std::string_view text, char delimiter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(delimiter, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The rows of a clipboard text: CR, CR LF and LF each end a row; a line feed
// at the very end (after CR or alone) adds no row, a lone CR there does.
std::vector<std::string_view> RowsOf(std::string_view text) {
  // A text that is only a line end is empty after this and yields no rows, so pasting it changes
  // nothing. The views returned point into the caller's text, which must outlive them.
  if (!text.empty() && text.back() == kLf) {
    text.remove_suffix(1);
    if (!text.empty() && text.back() == kCr) text.remove_suffix(1);
  }
  std::vector<std::string_view> rows;
  if (text.empty()) return rows;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kCr && text[i] != kLf) continue;
    rows.push_back(text.substr(start, i - start));
    // CR LF must count as one row end. In "a", CR, LF, "b" the CR at index 1 closes "a", the LF is
    // skipped and the next row starts at 3; without the skip an empty row would appear between the
    // two.
    if (text[i] == kCr && i + 1 < text.size() && text[i + 1] == kLf) ++i;
    start = i + 1;
  }
  // The last row has no terminator to close it in the loop. After a final lone CR, start equals
  // the text's size, and substr then gives an empty row.
  rows.push_back(text.substr(start));
  return rows;
}

forms::Clipboard& TheClipboard() { return forms::Desktop::Instance().GetClipboard(); }

}  // namespace

dlgDatasheetWindow::dlgDatasheetWindow(DialogsContextRef context)
    : Form("dlgDatasheetWindow"), DialogsPart(std::move(context)) {}

// Defined here, where cNewGridControl is a complete type, because the unique_ptr in the class must
// be able to delete it. Members go in reverse order of declaration, so gridConnections_ is
// released before the mGrid_ it is connected to.
dlgDatasheetWindow::~dlgDatasheetWindow() = default;

void dlgDatasheetWindow::Build() {
  BorderStyle(forms::vbBSNone);
  ControlBox(false);
  MinButton(false);
  MaxButton(false);
  ShowInTaskbar(false);
  BackColor(forms::kSysWindowBackground);
  AutoRedraw(true);
  Move(0, 0, 4800, 3600);

  const auto grid = Add<forms::FlexGrid>("FlexGrid");
  grid->Move(0, 0, 4575, 3375);
  const auto dropButton = Add<forms::CommandButton>("cmdDropButton");
  dropButton->Caption("v");
  dropButton->Style(kGraphical);
  const auto dropDown = Add<forms::ComboBox>("cmbDropDown");
  dropDown->Style(forms::vbComboDropdownList);
  const auto label = Add<forms::Label>("lblNoSelection");
  label->Caption("No Components Selected");
  label->AutoSize(true);
  label->Alignment(kLabelCentre);
  label->BackStyle(kTransparent);
  label->Move(0, 0, 1935, 195);

  // A menu without a parent is a popup root: it is hidden here and shown through PopupMenu by
  // mGrid_DoCommand. Entries with a parent stay visible.
  const auto menu = [this](const char* name, const char* caption, forms::MenuItem* parent,
                           const char* shortcut) {
    const auto item = Add<forms::MenuItem>(name);
    item->Caption(caption);
    item->Shortcut(shortcut);
    if (parent) {
      item->ParentMenu(parent);
    } else {
      item->Visible(false);
    }
    return item;
  };
  const auto heading = menu("mnuRMouseHeading", "RMouseHeading", nullptr, "");
  menu("mnuEditTag", "&Edit Tag Number", heading.get(), "")->Click.Connect([this] {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    GridControl().GetSelectionRange(top, left, bottom, right);
    EditTagNumber.Raise(left);
  });
  const auto values = menu("mnuRMouse", "RMouse", nullptr, "");
  menu("mnuCut", "Cu&t", values.get(), "Ctrl+X")->Click.Connect([this] { RunEditCommand("Cut"); });
  menu("mnuCopy", "&Copy", values.get(), "Ctrl+C")->Click.Connect([this] {
    RunEditCommand("Copy");
  });
  menu("mnuPaste", "&Paste", values.get(), "Ctrl+V")->Click.Connect([this] {
    RunEditCommand("Paste");
  });
  menu("mnuSep", "-", values.get(), "");
  menu("mnuFillRight", "Fill &Right", values.get(), "Ctrl+R")->Click.Connect([this] {
    RunEditCommand("FillRight");
  });
  menu("mnuFillDown", "Fill &Down", values.get(), "Ctrl+D")->Click.Connect([this] {
    RunEditCommand("FillDown");
  });

  // The flag simply follows the latest event, so when the focus moves between two of the watched
  // controls, the loss must be reported before the gain for it to end up true.
  grid->GotFocus.Connect([this] { FocusChanged(true); });
  grid->LostFocus.Connect([this] { FocusChanged(false); });
  grid->KeyDown.Connect(
      [this](std::int16_t& keyCode, std::int16_t shift) { FlexGrid_KeyDown(keyCode, shift); });
  grid->SelChange.Connect([this] { FlexGrid_SelChange(); });
  // The two pointers have different types; the casts give the braced list one common element type.
  for (forms::Control* control : {static_cast<forms::Control*>(dropButton.get()),
                                  static_cast<forms::Control*>(dropDown.get())}) {
    control->GotFocus.Connect([this] { FocusChanged(true); });
    control->LostFocus.Connect([this] { FocusChanged(false); });
  }
}

void dlgDatasheetWindow::Form_Load() {
  corva::SetProperFont(*this);
  forms::FlexGrid& grid = FlexGrid();
  grid.Move(kFrame, kFrame);
  grid.AllowUserResizing(kResizeColumns);
  grid.GridColor(forms::kColorBlack);
  grid.GridColorFixed(forms::kColorBlack);
  grid.GridLinesFixed(forms::flexGridFlat);

  // Connections from an earlier load are dropped before the next line destroys the editing grid
  // they belong to.
  gridConnections_.clear();
  mGrid_ = std::make_unique<cNewGridControl>(ContextRef());
  mGrid_->InitializeGridControl(*this, grid, Get<forms::CommandButton>("cmdDropButton"),
                                Get<forms::ComboBox>("cmbDropDown"));
  gridConnections_.emplace_back(mGrid_->DataChanged.Connect(
      [this](std::int32_t row, std::int32_t col, const std::string&, const std::string& value) {
        mGrid_DataChanged(row, col, value);
      }));
  gridConnections_.emplace_back(mGrid_->DoCommand.Connect(
      [this](const std::string& command, std::int32_t row, std::int32_t col) {
        mGrid_DoCommand(command, row, col);
      }));
  forms::TextBox* mTextBox = mGrid_->EditBox();
  gridConnections_.emplace_back(mTextBox->GotFocus.Connect([this] { FocusChanged(true); }));
  gridConnections_.emplace_back(mTextBox->LostFocus.Connect([this] { FocusChanged(false); }));
}

void dlgDatasheetWindow::Form_Unload(bool&) {
  // The editing grid's edit box goes with the form's controls.
  gridConnections_.clear();
  // With the connections gone, the edit box can no longer report that it lost the focus, so the
  // flag is reset by hand.
  hasFocus_ = false;
}

// mGrid_ is null until Form_Load has run, hence the Load before it is dereferenced. The reference
// should not be kept across a reload, since Form_Load replaces the object.
cNewGridControl& dlgDatasheetWindow::GridControl() {
  Load();
  return *mGrid_;
}

forms::FlexGrid& dlgDatasheetWindow::FlexGrid() { return Get<forms::FlexGrid>("FlexGrid"); }

void dlgDatasheetWindow::ShowTable(bool show) {
  FlexGrid().Visible(show);
  Get<forms::Label>("lblNoSelection").Visible(!show);
  // Must be set before Form_Resize, which uses it to choose between fitting the grid and centring
  // the label.
  showTable_ = show;
  Form_Resize();
  // The black frame is the form's own background showing through the margin that ResizeGrid leaves
  // around the grid.
  BackColor(show ? forms::kColorBlack : forms::kSysWindowBackground);
}

void dlgDatasheetWindow::Form_Resize() {
  if (!IsLoaded()) return;
  if (showTable_) {
    ResizeGrid();
    return;
  }
  forms::Label& label = Get<forms::Label>("lblNoSelection");
  // Half of the space left over goes on each side: a form 4800 wide and a label 1935 wide put the
  // label at (4800 - 1935) / 2 = 1432.
  label.Move((ScaleWidth() - label.Width()) / 2, (ScaleHeight() - label.Height()) / 2);
}

void dlgDatasheetWindow::ResizeGrid() {
  forms::FlexGrid& grid = FlexGrid();
  const std::int32_t row = grid.Row();
  const std::int32_t col = grid.Col();
  // The grid goes back to its first non-fixed row and column so that the positions read below are
  // those of an unscrolled grid. The guards cover a grid whose rows or columns are all fixed,
  // where no such cell exists.
  if (grid.FixedRows() < grid.Rows()) grid.Row(grid.FixedRows());
  if (grid.FixedCols() < grid.Cols()) grid.Col(grid.FixedCols());
  if (grid.FixedRows() < grid.Rows()) grid.TopRow(grid.FixedRows());
  if (grid.FixedCols() < grid.Cols()) grid.LeftCol(grid.FixedCols());

  const std::int32_t lastRow = grid.Rows() - 1;
  const std::int32_t lastCol = grid.Cols() - 1;
  // The far edge of the last row is the height of all rows: a last row at 2400 with height 240
  // gives 2640. A grid without rows or columns counts as 0 and therefore fits.
  const std::int32_t totalHeight = lastRow < 0 ? 0 : grid.RowPos(lastRow) + grid.RowHeight(lastRow);
  const std::int32_t totalWidth = lastCol < 0 ? 0 : grid.ColPos(lastCol) + grid.ColWidth(lastCol);
  const std::int32_t width = ScaleWidth() - 2 * kFrame;
  const std::int32_t height = ScaleHeight() - 2 * kFrame;
  const bool rowsFit = height >= totalHeight;
  const bool colsFit = width >= totalWidth;
  // If the rows fit but the columns do not, only the horizontal bar is needed, and the other way
  // round.
  grid.ScrollBars(rowsFit && colsFit ? forms::flexScrollNone
                  : rowsFit          ? forms::flexScrollHorizontal
                  : colsFit          ? forms::flexScrollVertical
                                     : forms::flexScrollBoth);
  // A form narrower or lower than the two frame margins together, 20 twips, would otherwise give a
  // negative size.
  grid.Move(kFrame, kFrame, std::max(width, 0), std::max(height, 0));
  if (row < grid.Rows()) grid.Row(row);
  if (col < grid.Cols()) grid.Col(col);
}

void dlgDatasheetWindow::FlexGrid_KeyDown(std::int16_t keyCode, std::int16_t shift) {
  // One step of the current cell, or with Shift of the selection's end,
  // never into the fixed row or columns; the key stays unhandled.
  forms::FlexGrid& grid = FlexGrid();
  const bool extend = (shift & forms::vbShiftMask) != 0;
  // Moves one row or column and does nothing at an edge. With one fixed row and the current cell
  // in row 1, Up gives 0, which is below FixedRows, so the cell stays. With Shift the same test
  // applies to RowSel or ColSel, and the anchor in Row or Col does not move.
  const auto step = [&](bool rows, std::int32_t delta) {
    const std::int32_t from = rows ? (extend ? grid.RowSel() : grid.Row())
                                   : (extend ? grid.ColSel() : grid.Col());
    const std::int32_t to = from + delta;
    if (to < (rows ? grid.FixedRows() : grid.FixedCols()) || to >= (rows ? grid.Rows() : grid.Cols()))
      return;
    if (rows && extend) grid.RowSel(to);
    if (rows && !extend) grid.Row(to);
    if (!rows && extend) grid.ColSel(to);
    if (!rows && !extend) grid.Col(to);
  };
  switch (keyCode) {
    case forms::VK_DOWN:
      step(true, 1);
      break;
    case forms::VK_UP:
      step(true, -1);
      break;
    case forms::VK_RIGHT:
      step(false, 1);
      break;
    case forms::VK_LEFT:
      step(false, -1);
      break;
    default:
      break;
  }
}

// A fill needs a source and at least one more row or column. The anchor and the end may lie either
// way round, so they are compared for inequality, not order.
void dlgDatasheetWindow::FlexGrid_SelChange() {
  forms::FlexGrid& grid = FlexGrid();
  Get<forms::MenuItem>("mnuFillDown").Enabled(grid.RowSel() != grid.Row());
  Get<forms::MenuItem>("mnuFillRight").Enabled(grid.ColSel() != grid.Col());
}

void dlgDatasheetWindow::DoAcceleratorCommand(std::int32_t accelCommand) {
  switch (accelCommand) {
    case 2:
      RunEditCommand("Cut");
      break;
    case 3:
      RunEditCommand("Copy");
      break;
    case 4:
      RunEditCommand("Paste");
      break;
    case 5:
      RunEditCommand("FillRight");
      break;
    case 6:
      RunEditCommand("FillDown");
      break;
    case 15:
    case 16:
      // These two codes bypass RunEditCommand, so an exception from the editing grid is not caught
      // here.
      GridControl().DoAcceleratorCommand(accelCommand);
      break;
    default:
      break;
  }
}

// The editing grid supplies the row, column and new text of the single cell, so the list is built
// straight from them: row 3, column 4 and text "12" become "3", "4", "12" in entry 0.
void dlgDatasheetWindow::mGrid_DataChanged(std::int32_t row, std::int32_t col,
                                           const std::string& newValue) {
  ole::SafeArray changes = ole::SafeArray::Matrix(0, 2, 0, 0, ole::vtString);
  changes.Set(0, 0, ole::Variant(std::to_string(row)));
  changes.Set(1, 0, ole::Variant(std::to_string(col)));
  changes.Set(2, 0, ole::Variant(newValue));
  DataChanged.Raise(changes);
}

void dlgDatasheetWindow::mGrid_DoCommand(const std::string& command, std::int32_t row,
                                         std::int32_t col) {
  // The first two columns have no popup menu. Elsewhere row 0 gets the heading menu and the other
  // rows the value menu.
  if (command != "RMouse" || col < 2) return;
  if (row == 0) {
    PopupMenu(Get<forms::MenuItem>("mnuRMouseHeading"));
    return;
  }
  try {
    // Reading the clipboard can throw, in which case the error is shown and no menu opens.
    Get<forms::MenuItem>("mnuPaste").Enabled(!TheClipboard().GetText().empty());
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  PopupMenu(Get<forms::MenuItem>("mnuRMouse"));
}

void dlgDatasheetWindow::RunEditCommand(std::string_view command) {
  // Menu clicks and accelerators both enter here, so exceptions derived from std::exception end in
  // a message instead of passing into the event code.
  try {
    DoEditCommand(command);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void dlgDatasheetWindow::ShowError(const std::exception& e) const {
  (void)ShowMessage(DescriptionOf(e), corva::kMbExclamation);
}

// Uses mGrid_ without loading the form first. DoEditCommand has already called GridControl by the
// time this runs.
bool dlgDatasheetWindow::Editable(std::int32_t row, std::int32_t col) {
  return mGrid_->GetGridCellType(row, col) != cNewGridControl::kNotEditable;
}

std::string dlgDatasheetWindow::ClipboardText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The separator goes before each row but the first. Two empty cells in one column thus become
    // a single CR, which RowsOf reads back as two rows because a final lone CR adds one.
    if (r > 0) text += kCr;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (c > 0) text += kTab;
      text += rows[r][c];
    }
  }
  // The text is empty for one empty cell or for no rows at all. The marker keeps it non-empty, so
  // mGrid_DoCommand still enables Paste after an empty cell was copied.
  return text.empty() ? std::string(kEmptyCell) : text;
}

ClipboardTable dlgDatasheetWindow::ReadClipboardTable(std::string_view text) {
  ClipboardTable table;
  // Tested before any splitting, so that pasting a copied empty cell clears the target; an empty
  // text would give no rows and leave it alone.
  if (text == kEmptyCell) {
    table.cells.push_back({std::string()});
    return table;
  }
  std::size_t cols = 0;
  for (std::string_view row : RowsOf(text)) {
    table.cells.push_back(SplitAt(row, kTab));
    cols = std::max(cols, table.cells.back().size());
  }
  // Short rows are padded because Cols() looks at the first row alone and Paste indexes every row
  // up to that width. Rows of 2 and 1 cells both end with 2.
  for (std::vector<std::string>& row : table.cells) row.resize(cols);
  return table;
}

void dlgDatasheetWindow::DoEditCommand(std::string_view command) {
  cNewGridControl& grid = GridControl();
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
  // Both ends of the range are inclusive, and the loops below need top <= bottom and left <=
  // right.
  grid.GetSelectionRange(top, left, bottom, right);
  const auto copy = [&] {
    std::vector<std::vector<std::string>> rows;
    for (std::int32_t r = top; r <= bottom; ++r) {
      rows.emplace_back();
      for (std::int32_t c = left; c <= right; ++c) rows.back().push_back(grid.GetGridCellText(r, c));
    }
    // The whole text is built before the clipboard is cleared, so a failure while reading cells
    // leaves the old clipboard contents in place.
    const std::string text = ClipboardText(rows);
    TheClipboard().Clear();
    TheClipboard().SetText(text);
  };

  if (command == "Copy") {
    copy();
  } else if (command == "Cut") {
    // Copying comes first: if the clipboard refuses, the exception leaves before any cell has been
    // emptied.
    copy();
    for (std::int32_t r = top; r <= bottom; ++r)
      for (std::int32_t c = left; c <= right; ++c)
        if (Editable(r, c)) grid.SetGridCellText(r, c, "");
    RaiseDataChanged(top, left, bottom, right);
  } else if (command == "Paste") {
    const ClipboardTable table = ReadClipboardTable(TheClipboard().GetText());
    // Only the selection's top-left cell matters; its size does not limit the paste. What would
    // pass the grid's edge is cut off: 5 rows pasted at row 8 of a 10-row grid give min(5, 10 - 8)
    // = 2.
    const std::int32_t rows = std::min(table.Rows(), FlexGrid().Rows() - top);
    const std::int32_t cols = std::min(table.Cols(), FlexGrid().Cols() - left);
    for (std::int32_t d = 0; d < rows; ++d)
      for (std::int32_t i = 0; i < cols; ++i)
        if (Editable(top + d, left + i)) grid.SetGridCellText(top + d, left + i, table.cells[d][i]);
    if (rows > 0 && cols > 0) RaiseDataChanged(top, left, top + rows - 1, left + cols - 1);
  } else if (command == "FillDown") {
    if (top >= bottom) return;
    for (std::int32_t c = left; c <= right; ++c) {
      // Each column takes its own top cell as the source, whether or not that cell is editable.
      const std::string text = grid.GetGridCellText(top, c);
      for (std::int32_t r = top + 1; r <= bottom; ++r)
        if (Editable(r, c)) grid.SetGridCellText(r, c, text);
    }
    // The source row is left out of the report because it was only read.
    RaiseDataChanged(top + 1, left, bottom, right);
  } else if (command == "FillRight") {
    // With a single column there is nothing to the right to fill, so no event is raised either.
    if (left >= right) return;
    for (std::int32_t r = top; r <= bottom; ++r) {
      const std::string text = grid.GetGridCellText(r, left);
      for (std::int32_t c = left + 1; c <= right; ++c)
        if (Editable(r, c)) grid.SetGridCellText(r, c, text);
    }
    RaiseDataChanged(top, left + 1, bottom, right);
  }
}

void dlgDatasheetWindow::RaiseDataChanged(std::int32_t top, std::int32_t left, std::int32_t bottom,
                                          std::int32_t right) {
  struct Entry {
    std::int32_t row, col;
    std::string text;
  };
  std::vector<Entry> entries;
  // The texts are read back from the grid after the command has written them, so the list carries
  // what the cells now hold.
  for (std::int32_t r = top; r <= bottom; ++r)
    for (std::int32_t c = left; c <= right; ++c)
      if (Editable(r, c)) entries.push_back({r, c, mGrid_->GetGridCellText(r, c)});
  // Without entries the array's upper bound would be -1; a command that met only cells that cannot
  // be edited raises no event.
  if (entries.empty()) return;
  ole::SafeArray changes =
      ole::SafeArray::Matrix(0, 2, 0, static_cast<std::int32_t>(entries.size()) - 1, ole::vtString);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const auto i = static_cast<std::int32_t>(k);
    changes.Set(0, i, ole::Variant(std::to_string(entries[k].row)));
    changes.Set(1, i, ole::Variant(std::to_string(entries[k].col)));
    changes.Set(2, i, ole::Variant(entries[k].text));
  }
  DataChanged.Raise(changes);
}

}  // namespace formbay
