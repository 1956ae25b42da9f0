// The Datasheet Window's grid form on its own: the clipboard and fill
// commands on a grid of editable and non-editable cells with the change
// lists they report, the clipboard table format both ways, the arrow keys,
// the fill items' enabling and the two popup menus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CProcessGlobals.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/MenuItem.h"
#include "Forms/Common/WindowDefs.h"
#include "FormbayDLL/Grid/cNewGridControl.h"
#include "FormbayDLL/Datasheets/dlgDatasheetWindow.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "TestSupport/SystemFixture.h"
#include "OwnContext.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;

// A form with 3 x 4 value cells (rows 1 to 3, columns 2 to 5) below the
// heading row and beside the two name columns. Cell (r, c) holds the letter
// of its column and its row ("a1" ... "d3"); (2, 3) and (3, 5) are not editable.
class DatasheetGridFormTest : public testsupport::SystemFixture, protected OwnContext {
 protected:
  void SetUp() override {
    SystemFixture::SetUp();
    // The context gets its globals before NewForm hands ContextRef() to the form, and TearDown
    // clears them only after the form is gone, so no form of the fixture is built over a context
    // without them.
    globals = std::make_shared<corva::CProcessGlobals>(core);
    Context().Globals = globals;
    NewForm();
  }
  // A fresh form, filled; the one before is unloaded, the changes forgotten.
  void NewForm() {
    // The first call comes from SetUp, when there is no form yet. Later calls come from tests that
    // want the start values back between cases.
    if (form) form->Unload();
    changes.clear();
    form = forms::Form::New<dlgDatasheetWindow>(ContextRef());
    form->Show();
    cNewGridControl& grid = form->GridControl();
    // Four rows and six columns, of which one heading row and two name columns lie outside the
    // value cells; that leaves rows 1 to 3 and columns 2 to 5.
    grid.SetGridSize(4, 6, 1, 2, 0, 0);
    for (std::int32_t r = 0; r < 4; ++r)
      for (std::int32_t c = 0; c < 6; ++c) {
        const bool value = r > 0 && c > 1;
        // Column 2 maps to 'a', so cell (2, 4) gets 'a' + 4 - 2 = 'c' and the row number, "c2".
        // Cells outside the value area are emptied. kStart spells out the same result and must
        // change with this formula.
        grid.SetGridCellText(r, c, value ? std::string(1, char('a' + c - 2)) + std::to_string(r) : "");
        const bool locked = !value || (r == 2 && c == 3) || (r == 3 && c == 5);
        grid.SetGridCellType(r, c, locked ? cNewGridControl::kNotEditable : cNewGridControl::kEditBox);
      }
    form->ShowTable(true);
    // Connected only after the grid is filled, so the filling cannot add to the recorded changes.
    form->DataChanged.Connect([this](const ole::SafeArray& list) {
      std::string text;
      // The second dimension runs over the changed cells; the first holds row, column and text at
      // 0, 1 and 2. An event with an empty list would still push an empty line, so an expected {}
      // means that no event came at all.
      for (std::int32_t k = list.LBound(2); k <= list.UBound(2); ++k)
        text += (text.empty() ? "" : "|") + list.At(0, k).ToText() + " " + list.At(1, k).ToText() +
                " " + list.At(2, k).ToText();
      changes.push_back(text);
    });
  }
  void TearDown() override {
    // The clipboard belongs to the one Desktop instance and outlives the test. A failed ASSERT can
    // leave a test before it releases the clipboard itself, which would carry the held state into
    // the next test.
    forms::Desktop::Instance().GetClipboard().SetHeldByOtherProgram(false);
    form->Unload();
    form.reset();
    Context().Globals.reset();
    SystemFixture::TearDown();
  }

  void Select(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2) {
    form->FlexGrid().UserSelect(row1, col1, row2, col2);
  }
  // The value cells, one row a line, cells separated by blanks ("" for empty).
  std::string Values() {
    // Empty cells are written as two quote marks, so a blanked cell stays visible in a comparison.
    // Each row ends with a newline, the last one too, as in kStart.
    std::string text;
    for (std::int32_t r = 1; r < 4; ++r) {
      for (std::int32_t c = 2; c < 6; ++c) {
        const std::string cell = form->FlexGrid().TextMatrix(r, c);
        text += (cell.empty() ? "\"\"" : cell) + (c < 5 ? " " : "\n");
      }
    }
    return text;
  }
  forms::Clipboard& Clipboard() { return forms::Desktop::Instance().GetClipboard(); }

  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<dlgDatasheetWindow> form;
  Texts changes;  // one line per DataChanged: "row col text|..."
};

constexpr const char* kStart = "a1 b1 c1 d1\na2 b2 c2 d2\na3 b3 c3 d3\n";

TEST_F(DatasheetGridFormTest, PasteWritesTheTableIntoTheEditableCellsFromTheTopLeftOfTheSelection) {
  struct Case {
    const char* name;
    const char* clipboard;
    std::int32_t row, col;  // the selection's top-left cell (the selection is 1 x 1)
    const char* values;
    // One string per event: a paste reports all its cells in a single event, row by row. A blanked
    // cell ends in a space, because its text after "row col " is empty.
    Texts changes;
  };
  const Case cases[] = {
      {"CR rows, TAB cells", "x\ty\rz\tw", 1, 4, "a1 b1 x y\na2 b2 z w\na3 b3 c3 d3\n",
       {"1 4 x|1 5 y|2 4 z|2 5 w"}},
      {"CR LF rows", "x\r\ny", 1, 2, "x b1 c1 d1\ny b2 c2 d2\na3 b3 c3 d3\n", {"1 2 x|2 2 y"}},
      {"CR LF at the end adds no row", "x\r\ny\r\n", 1, 2, "x b1 c1 d1\ny b2 c2 d2\na3 b3 c3 d3\n",
       {"1 2 x|2 2 y"}},
      {"LF rows and LF at the end", "x\ny\n", 1, 2, "x b1 c1 d1\ny b2 c2 d2\na3 b3 c3 d3\n",
       {"1 2 x|2 2 y"}},
      {"a lone CR at the end is an empty last cell", "x\ry\r", 1, 2,
       "x b1 c1 d1\ny b2 c2 d2\n\"\" b3 c3 d3\n", {"1 2 x|2 2 y|3 2 "}},
      {"an over-wide table is cut at the last column", "1\t2\t3\t4\t5", 1, 4,
       "a1 b1 1 2\na2 b2 c2 d2\na3 b3 c3 d3\n", {"1 4 1|1 5 2"}},
      {"an over-tall table is cut at the last row", "1\n2\n3\n4", 2, 2,
       "a1 b1 c1 d1\n1 b2 c2 d2\n2 b3 c3 d3\n", {"2 2 1|3 2 2"}},
      {"non-editable cells keep their text and are not reported", "x\ty\rz\tw", 2, 4,
       "a1 b1 c1 d1\na2 b2 x y\na3 b3 z d3\n", {"2 4 x|2 5 y|3 4 z"}},
      {"a shorter row's missing cells are pasted empty", "x\ty\rz", 1, 2,
       "x y c1 d1\nz b2 c2 d2\na3 b3 c3 d3\n", {"1 2 x|1 3 y|2 2 z"}},
      {"character 5 is one empty cell", "\x05", 1, 3, "a1 \"\" c1 d1\na2 b2 c2 d2\na3 b3 c3 d3\n",
       {"1 3 "}},
      {"an empty clipboard pastes nothing", "", 1, 2, kStart, {}},
      {"a table only of non-editable cells reports nothing", "x", 2, 3, kStart, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A paste alters both the cells and the recorded changes, so each case needs a form with the
    // start values.
    NewForm();
    Clipboard().SetText(c.clipboard);
    Select(c.row, c.col, c.row, c.col);
    // Code 4 is Paste. It works on the current selection, so Select has to come first.
    form->DoAcceleratorCommand(4);
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(changes, c.changes);
  }
}

TEST_F(DatasheetGridFormTest, CopyWritesTheClipboardTableAndPasteReadsItBack) {
  Select(1, 2, 2, 4);
  form->DoAcceleratorCommand(3);
  // There is no CR after the last row: read back, a lone CR at the end would count as one more row
  // with an empty cell.
  EXPECT_EQ(Clipboard().GetText(), "a1\tb1\tc1\ra2\tb2\tc2");
  EXPECT_EQ(changes, Texts{});
  Select(2, 4, 3, 5);  // pasted from the top-left whatever the selection's size
  // The 2 x 3 table starts at (2, 4), so its third column falls beyond column 5 and is cut. Of the
  // second row, a2 lands in (3, 4), while b2 meets the non-editable (3, 5) and is dropped.
  form->DoAcceleratorCommand(4);
  EXPECT_EQ(Values(), "a1 b1 c1 d1\na2 b2 a1 b1\na3 b3 a2 d3\n");
  EXPECT_EQ(changes, Texts{"2 4 a1|2 5 b1|3 4 a2"});

  // One empty cell travels as character 5, and keeps Paste enabled.
  form->GridControl().SetGridCellText(1, 3, "");
  Select(1, 3, 1, 3);
  form->DoAcceleratorCommand(3);
  // An empty text would not do here, since an empty clipboard pastes nothing and disables Paste.
  EXPECT_EQ(Clipboard().GetText(), "\x05");
  // Cell (1, 2) still holds a1, so finding it empty afterwards shows that the paste really wrote
  // an empty text.
  Select(1, 2, 1, 2);
  form->DoAcceleratorCommand(4);
  EXPECT_EQ(form->GridControl().GetGridCellText(1, 2), "");
  EXPECT_EQ(dlgDatasheetWindow::ReadClipboardTable("\x05").cells, std::vector<Texts>{{""}});
}

TEST_F(DatasheetGridFormTest, CutFillsAndDeleteChangeOnlyEditableCells) {
  struct Case {
    const char* name;
    std::int32_t row1, col1, row2, col2;
    // The accelerator code: 2 is Cut, 3 Copy, 4 Paste, 5 Fill Right, 6 Fill Down and 15 Delete; 1
    // stands for a key without a command.
    std::int32_t code;
    const char* values;
    Texts changes;
  };
  // Non-editable cells are skipped as targets but still serve as sources. Fill Right over rows 2
  // and 3 writes a2 into columns 4 and 5, passing over (2, 3), and a3 into columns 3 and 4,
  // stopping short of (3, 5). The source cells themselves are not reported.
  const Case cases[] = {
      {"Cut blanks the editable cells and reports them", 2, 2, 3, 3, 2,
       "a1 b1 c1 d1\n\"\" b2 c2 d2\n\"\" \"\" c3 d3\n", {"2 2 |3 2 |3 3 "}},
      {"Fill Down copies each column's top cell", 1, 2, 3, 3, 6,
       "a1 b1 c1 d1\na1 b2 c2 d2\na1 b1 c3 d3\n", {"2 2 a1|3 2 a1|3 3 b1"}},
      {"Fill Down takes a non-editable top cell's text", 2, 3, 3, 3, 6,
       "a1 b1 c1 d1\na2 b2 c2 d2\na3 b2 c3 d3\n", {"3 3 b2"}},
      {"Fill Down on one row does nothing", 1, 2, 1, 5, 6, kStart, {}},
      {"Fill Right copies each row's leftmost cell", 2, 2, 3, 5, 5,
       "a1 b1 c1 d1\na2 b2 a2 a2\na3 a3 a3 d3\n", {"2 4 a2|2 5 a2|3 3 a3|3 4 a3"}},
      {"Fill Right on one column does nothing", 1, 4, 3, 4, 5, kStart, {}},
      {"Delete blanks the editable cells one by one", 2, 2, 2, 3, 15,
       "a1 b1 c1 d1\n\"\" b2 c2 d2\na3 b3 c3 d3\n", {"2 2 "}},
      {"another Ctrl key does nothing", 1, 2, 3, 5, 1, kStart, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewForm();
    Select(c.row1, c.col1, c.row2, c.col2);
    form->DoAcceleratorCommand(c.code);
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(changes, c.changes);
  }
  // What Cut took is on the clipboard.
  Select(2, 2, 3, 3);
  form->DoAcceleratorCommand(2);
  EXPECT_EQ(Clipboard().GetText(), "a2\tb2\ra3\tb3");
}

TEST_F(DatasheetGridFormTest, AHeldClipboardShowsItsErrorAndChangesNothing) {
  // Set before the clipboard is held, so the last check can show that neither Cut nor Copy
  // replaced it.
  Clipboard().SetText("x");
  Clipboard().SetHeldByOtherProgram(true);
  for (const std::int32_t code : {2, 3, 4}) {
    SCOPED_TRACE(code);
    // Dropping earlier messages lets the size check below count only this command's message.
    ForgetMessages();
    // The selection starts on editable cells with text, so a Cut or Paste that went ahead would
    // show in Values().
    Select(1, 2, 2, 3);
    form->DoAcceleratorCommand(code);
    EXPECT_EQ(Values(), kStart);
    EXPECT_EQ(changes, Texts{});
    // ASSERT rather than EXPECT, because the lines below index the first message.
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].prompt, "Can't open Clipboard");
    EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
    // The mask keeps only the icon bits of the style; 48 is the exclamation icon, whatever buttons
    // are combined with it.
    EXPECT_EQ(MessageBoxes()[0].style & 0xF0, 48);
  }
  Clipboard().SetHeldByOtherProgram(false);
  EXPECT_EQ(Clipboard().GetText(), "x");
}

TEST_F(DatasheetGridFormTest, ArrowKeysStepWithinTheValueCells) {
  struct Case {
    const char* name;
    std::int32_t row, col;
    std::int16_t key, shift;
    // Row and Col are the cell where the selection starts, RowSel and ColSel its other end. A
    // plain arrow moves both together; with Shift only the end moves, so Shift+Down from (1, 2)
    // leaves the start there and puts the end at (2, 2).
    std::int32_t row2, col2, rowSel, colSel;  // afterwards
  };
  constexpr std::int16_t kShift = forms::vbShiftMask;
  const Case cases[] = {
      {"Down", 1, 2, forms::VK_DOWN, 0, 2, 2, 2, 2},
      {"Down on the last row", 3, 2, forms::VK_DOWN, 0, 3, 2, 3, 2},
      {"Up on row 1", 1, 3, forms::VK_UP, 0, 1, 3, 1, 3},
      {"Up", 2, 3, forms::VK_UP, 0, 1, 3, 1, 3},
      {"Left on column 2", 2, 2, forms::VK_LEFT, 0, 2, 2, 2, 2},
      {"Right on the last column", 2, 5, forms::VK_RIGHT, 0, 2, 5, 2, 5},
      {"Right", 2, 4, forms::VK_RIGHT, 0, 2, 5, 2, 5},
      {"Shift+Down moves the selection's end", 1, 2, forms::VK_DOWN, kShift, 1, 2, 2, 2},
      {"Shift+Left on column 2", 1, 2, forms::VK_LEFT, kShift, 1, 2, 1, 2},
      {"Shift+Right", 1, 2, forms::VK_RIGHT, kShift, 1, 2, 1, 3},
  };
  forms::FlexGrid& grid = form->FlexGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one form. Setting Row and Col also collapses the selection to that cell;
    // otherwise the end left at row 2 by Shift+Down would spoil the Shift+Left case after it.
    grid.Row(c.row);
    grid.Col(c.col);
    // A handler may change the key code it is given, so it gets a copy that can be compared with
    // the original afterwards.
    std::int16_t key = c.key;
    grid.KeyDown.Raise(key, c.shift);
    EXPECT_EQ(key, c.key);  // not marked handled
    EXPECT_EQ(std::vector<std::int32_t>({grid.Row(), grid.Col(), grid.RowSel(), grid.ColSel()}),
              std::vector<std::int32_t>({c.row2, c.col2, c.rowSel, c.colSel}));
  }
}

TEST_F(DatasheetGridFormTest, TheFillItemsFollowTheSelectionAndTheMenusFollowTheCell) {
  {
    // Both are enabled until the first selection change.
    const auto fresh = forms::Form::New<dlgDatasheetWindow>(ContextRef());
    fresh->Load();
    EXPECT_TRUE(fresh->Get<forms::MenuItem>("mnuFillDown").Enabled());
    EXPECT_TRUE(fresh->Get<forms::MenuItem>("mnuFillRight").Enabled());
    fresh->Unload();
  }
  auto& fillDown = form->Get<forms::MenuItem>("mnuFillDown");
  auto& fillRight = form->Get<forms::MenuItem>("mnuFillRight");
  // One row and three columns: there is no row below to fill, but there are columns to the right.
  // The next selection is the reverse.
  Select(1, 2, 1, 4);
  EXPECT_FALSE(fillDown.Enabled());
  EXPECT_TRUE(fillRight.Enabled());
  Select(1, 2, 3, 2);
  EXPECT_TRUE(fillDown.Enabled());
  EXPECT_FALSE(fillRight.Enabled());

  // A heading offers only "&Edit Tag Number", which reports its column.
  std::vector<std::int32_t> tagColumns;
  form->EditTagNumber.Connect([&](std::int32_t col) { tagColumns.push_back(col); });
  Texts shown;
  driver->OnPopupMenu("dlgDatasheetWindow", [&](const forms::PopupMenuRequest& request) {
    for (const auto& item : request.items) shown.push_back(item.caption);
    // The returned item is the one chosen, which is what makes the form raise EditTagNumber with
    // the clicked column.
    return forms::FindPopupItem(request, "&Edit Tag Number");
  });
  form->FlexGrid().UserClickCell(0, 4, forms::vbRightButton);
  EXPECT_EQ(shown, Texts{"&Edit Tag Number"});
  EXPECT_EQ(tagColumns, std::vector<std::int32_t>{4});

  // A value cell offers the edit items; Paste only with text on the clipboard.
  for (const char* text : {"x", ""}) {
    SCOPED_TRACE(text);
    Clipboard().SetText(text);
    // Starts false in both rounds, so with "x" on the clipboard a missing Paste item fails the
    // check just as a disabled one does.
    bool pasteEnabled = false;
    shown.clear();
    // This handler takes over from the heading's one for the same form, so each caption is
    // recorded once per click.
    driver->OnPopupMenu("dlgDatasheetWindow", [&](const forms::PopupMenuRequest& request) {
      for (const auto& item : request.items) {
        shown.push_back(item.caption);
        if (item.caption == "&Paste") pasteEnabled = item.enabled;
      }
      return 0;
    });
    form->FlexGrid().UserClickCell(2, 2, forms::vbRightButton);
    EXPECT_EQ(shown, (Texts{"Cu&t", "&Copy", "&Paste", "-", "Fill &Right", "Fill &Down"}));
    EXPECT_EQ(pasteEnabled, *text != '\0');
  }
  // The name columns have no menu.
  for (const std::int32_t col : {0, 1}) form->FlexGrid().UserClickCell(1, col, forms::vbRightButton);
}

TEST_F(DatasheetGridFormTest, TheGridFitsTheFormInsideAFrame) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::int16_t bars;
  };
  forms::FlexGrid& grid = form->FlexGrid();
  // The right edge of the last column, that is its left position plus its width; the height below
  // is taken the same way from the last row.
  const std::int32_t tableWidth = grid.ColPos(5) + grid.ColWidth(5);
  const std::int32_t tableHeight = grid.RowPos(3) + grid.RowHeight(3);
  // A margin of 10 on each side makes 20 in all, so table size + 20 is the smallest form that
  // needs no bar and one unit less brings the bar for that direction. The space a bar takes is not
  // counted: with only the width short, the rows get no bar of their own.
  const Case cases[] = {
      {"both fit", tableWidth + 20, tableHeight + 20, forms::flexScrollNone},
      {"only the rows fit", tableWidth + 19, tableHeight + 20, forms::flexScrollHorizontal},
      {"only the columns fit", tableWidth + 20, tableHeight + 19, forms::flexScrollVertical},
      {"neither fits", tableWidth, tableHeight, forms::flexScrollBoth},
  };
  // A cell away from the default position, to show that resizing keeps the current cell.
  grid.Row(3);
  grid.Col(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Move(0, 0, c.width, c.height);
    EXPECT_EQ(grid.ScrollBars(), c.bars);
    EXPECT_EQ(std::vector<std::int32_t>({grid.Left(), grid.Top(), grid.Width(), grid.Height()}),
              std::vector<std::int32_t>({10, 10, c.width - 20, c.height - 20}));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 4);
  }
  // The black form background shows through the margin as the frame. Hiding the table also gives
  // the form the system window colour, so no black area is left.
  EXPECT_EQ(form->BackColor(), forms::kColorBlack);
  form->ShowTable(false);
  EXPECT_FALSE(grid.Visible());
  EXPECT_EQ(form->BackColor(), forms::kSysWindowBackground);
}

}  // namespace
}  // namespace formbay::test
