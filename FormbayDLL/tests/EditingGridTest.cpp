// The editing grid: keys and clicks a person gives it, the texts they leave
// and exactly the events they raise; the sizing of the control; the value
// lists and the logs of cells without them.
#include <gtest/gtest.h>

#include <functional>

#include "Automation/SafeArray.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Grid/cNewGridControl.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Common/ScopedConnection.h"
#include "GridFixture.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using forms::VK_DELETE;
using forms::VK_DOWN;
using forms::VK_ESCAPE;
using forms::VK_F2;
using forms::VK_RETURN;
using forms::VK_UP;

// Drives the editing grid by simulated keys, clicks and direct calls, then compares the control's
// own tables, the cells of the form's grid, the recorded events and the log. NewForm builds a form
// and a control, connects both events to one list of texts and fills a table of 5 rows and 4
// columns that the expected results rest on. The first test calls it again for each script, so no
// script sees what another left. Scripts act through the form and the desktop keyboard, so input
// reaches the control the way a person's would.
class EditingGridTest : public GridFixture {
 public:
  using GridFixture::form;
  // A fresh form with a grid bound to it, filled, its cell (1, 1) current and focused.
  void NewForm() override {
    // The control is bound to the parts of the old form, so it goes before that form is replaced.
    // TearDown keeps the same order.
    grid.reset();
    GridFixture::NewForm();
    // Cleared before the fill and not after it: an event raised by the setters below would stay in
    // the list and fail the scripts that expect none.
    events.clear();
    grid = std::make_unique<cNewGridControl>(ContextRef());
    grid->InitializeGridControl(*form, form->Grid(), form->DropButton(), form->DropDown());
    // Each event becomes one line of text, so a test can compare the whole list, order included. A
    // change of 12 to 7 in cell (1, 1) reads "DataChanged 1,1 12>7"; an empty old text leaves
    // nothing before the ">".
    grid->DataChanged.Connect(
        [this](std::int32_t r, std::int32_t c, const std::string& old, const std::string& now) {
          events.push_back("DataChanged " + Cell(r, c) + " " + old + ">" + now);
        });
    grid->DoCommand.Connect([this](const std::string& name, std::int32_t r, std::int32_t c) {
      events.push_back("DoCommand " + name + " " + Cell(r, c));
    });
    // Rows 1-4 and columns 1-3 under a fixed row and column: edit boxes in
    // columns 1 and 2, drop-downs in column 3, row 3 of columns 2 and 3 read-only.
    grid->SetGridSize(5, 4, 1, 1, 0, 0);
    for (std::int32_t r = 1; r <= 4; ++r) {
      grid->SetGridCellType(r, 1, cNewGridControl::kEditBox);
      grid->SetGridCellType(r, 2,
                            r == 3 ? cNewGridControl::kNotEditable : cNewGridControl::kEditBox);
      grid->SetGridCellType(r, 3,
                            r == 3 ? cNewGridControl::kNotEditable : cNewGridControl::kDropDown);
      // Every row from 1 to 4 gets the list, the read-only row 3 too. Entries count from 0, so
      // "Cast Iron" is entry 2.
      grid->SetCellDataList(r, 3,
                            ole::Variant(ole::SafeArray::OfStrings(
                                {"Carbon Steel", "Stainless Steel", "Cast Iron"})));
    }
    // The contents are chosen for the scripts: "Cast Iron" in (1, 3) is in the value list,
    // "Bronze" in (2, 3) is not, and row 4 is empty for edits that start from no text.
    const char* texts[5][4] = {{"", "Value", "Unit", "Material"},
                               {"1", "12", "b", "Cast Iron"},
                               {"2", "A", "d", "Bronze"},
                               {"3", "", "fixed", "fixed too"},
                               {"4", "", "", ""}};
    for (std::int32_t r = 0; r < 5; ++r)
      for (std::int32_t c = 0; c < 4; ++c) grid->SetGridCellText(r, c, texts[r][c]);
    Current(1, 1);
    form->Grid().SetFocus();
    // Takes the entries logged during the set-up, so that a later NewLog returns only what the
    // test itself caused.
    NewLog();
  }
  static std::string Cell(std::int32_t r, std::int32_t c) {
    return std::to_string(r) + "," + std::to_string(c);
  }
  // The row is set before the column, so a move that changes both passes through a third cell:
  // from (1, 1) to (2, 3) it goes by way of (2, 1).
  void Current(std::int32_t r, std::int32_t c) {
    form->Grid().Row(r);
    form->Grid().Col(c);
  }
  // No target is named. The key goes to the desktop's keyboard, which is why NewForm focuses the
  // grid first.
  static void Press(std::int16_t key, std::int16_t shift = 0) {
    forms::Desktop::Instance().Keys().Press(key, shift);
  }
  static void Type(const std::string& text) { forms::Desktop::Instance().Keys().TypeText(text); }

  void TearDown() override {
    grid.reset();
    GridFixture::TearDown();
  }

  std::unique_ptr<cNewGridControl> grid;
  Texts events;
};

TEST_F(EditingGridTest, KeysAndClicksLeaveTheirTextsAndExactlyTheirEvents) {
  // One script and all it may leave. The events must match completely and in order, while texts
  // lists only the cells worth checking.
  struct Case {
    const char* what;
    std::function<void(EditingGridTest&)> script;
    Texts events;
    std::vector<std::pair<std::string, std::string>>
        texts;            // cell "r,c" and its stored text afterwards
    std::string current;  // the grid's current cell afterwards
  };
  const Case cases[] = {
      {"7 typed over 12 and Enter",
       [](EditingGridTest&) {
         // The first character replaces the stored text: "7" gives 7 and not 127. Enter then
         // commits and moves down to (2, 1).
         Type("7");
         Press(VK_RETURN);
       },
       {"DataChanged 1,1 12>7"},
       {{"1,1", "7"}},
       "2,1"},
      {"Enter on the last row",
       [](EditingGridTest& t) {
         // Row 4 is the last, so Enter commits the text but has no row to move to.
         t.Current(4, 1);
         Type("x");
         Press(VK_RETURN);
       },
       {"DataChanged 4,1 >x"},
       {{"4,1", "x"}},
       "4,1"},
      {"Enter without an edit moves only",
       [](EditingGridTest&) { Press(VK_RETURN); },
       {},
       {{"1,1", "12"}},
       "2,1"},
      {"F2 opens an empty box, Escape puts the text back",
       [](EditingGridTest& t) {
         // The box opens empty although the cell holds 12. Escape drops the typed 99 and shows 12
         // again, so the Enter after it finds no change: it raises no event and only moves down.
         Press(VK_F2);
         EXPECT_EQ(t.grid->EditBox()->Text(), "");
         Type("99");
         Press(VK_ESCAPE);
         EXPECT_EQ(t.grid->EditBox()->Text(), "12");
         Press(VK_RETURN);
       },
       {},
       {{"1,1", "12"}},
       "2,1"},
      {"F2 on a read-only cell opens nothing",
       [](EditingGridTest& t) {
         // The typed character is tried as well as F2, since either could start an edit. Neither
         // may change the text "fixed".
         t.Current(3, 2);
         Press(VK_F2);
         EXPECT_FALSE(t.grid->EditBox()->Visible());
         Type("q");
       },
       {},
       {{"3,2", "fixed"}},
       "3,2"},
      {"Up in the edit box commits and moves up",
       [](EditingGridTest& t) {
         // The first Up commits q and makes (1, 1) current, and the next character starts an edit
         // there without a click or F2. So two events come, row 2 before row 1.
         t.Current(2, 1);
         Type("q");
         Press(VK_UP);
         Type("r");
         Press(VK_UP);  // at the first row the current cell stays
       },
       {"DataChanged 2,1 A>q", "DataChanged 1,1 12>r"},
       {{"2,1", "q"}, {"1,1", "r"}},
       "1,1"},
      {"Down in the edit box commits and moves down",
       [](EditingGridTest&) {
         Type("5");
         Press(VK_DOWN);
       },
       {"DataChanged 1,1 12>5"},
       {{"1,1", "5"}},
       "2,1"},
      {"the entry of the stored text chosen in the drop-down, then another",
       [](EditingGridTest& t) {
         // Picking the entry that is already stored raises nothing. Only the second pick changes
         // the text, so a single event is expected.
         t.Current(1, 3);
         Press(VK_F2);
         EXPECT_TRUE(t.form->DropDown().Visible());
         EXPECT_EQ(t.form->DropDown().ListIndex(), 2);
         t.form->DropDown().UserPick("Cast Iron");
         t.form->DropDown().UserPick("Carbon Steel");
       },
       {"DataChanged 1,3 Cast Iron>Carbon Steel"},
       {{"1,3", "Carbon Steel"}},
       "1,3"},
      {"a drop-down whose text is not in its list opens with nothing chosen",
       [](EditingGridTest& t) {
         // Opened by the drop button here instead of F2. "Bronze" is not among the three entries,
         // so the index is -1, and the button is hidden while the list is open.
         t.Current(2, 3);
         t.form->DropButton().UserClick();
         EXPECT_EQ(t.form->DropDown().ListIndex(), -1);
         EXPECT_FALSE(t.form->DropButton().Visible());
         t.form->DropDown().UserPick("Stainless Steel");
       },
       {"DataChanged 2,3 Bronze>Stainless Steel"},
       {{"2,3", "Stainless Steel"}},
       "2,3"},
      {"Delete over 3 x 2 cells, two of them read-only",
       [](EditingGridTest& t) {
         // The selection runs from (1, 2) to (3, 3), six cells. Row 3 is read-only in both
         // columns, so four events come, row by row, and (3, 2) and (3, 3) keep their texts.
         t.form->Grid().UserSelect(1, 2, 3, 3);
         Press(VK_DELETE);
       },
       {"DataChanged 1,2 b>", "DataChanged 1,3 Cast Iron>", "DataChanged 2,2 d>",
        "DataChanged 2,3 Bronze>"},
       {{"3,2", "fixed"}, {"3,3", "fixed too"}},
       "1,2"},
      {"Delete, then a typed character edits the cell the user sees",
       [](EditingGridTest& t) {
         // The selection starts at (2, 2) and is drawn up to (1, 1). Delete works from the top
         // left cell, but the current cell stays (2, 2), so z must land there. Its old text is
         // empty by then, which gives "2,2 >z".
         t.form->Grid().UserSelect(2, 2, 1, 1);
         Press(VK_DELETE);
         Type("z");
         Press(VK_RETURN);
       },
       {"DataChanged 1,1 12>", "DataChanged 1,2 b>", "DataChanged 2,1 A>", "DataChanged 2,2 d>",
        "DataChanged 2,2 >z"},
       {{"2,2", "z"}, {"1,1", ""}},
       "3,2"},
      {"Delete, then F2 edits the cell the user sees",
       [](EditingGridTest& t) {
         // F2 only opens the list and nothing is picked, so (2, 3) stays empty and no fifth event
         // follows the four of the Delete.
         t.form->Grid().UserSelect(2, 3, 1, 2);
         Press(VK_DELETE);
         Press(VK_F2);
         EXPECT_TRUE(t.form->DropDown().Visible());  // (2, 3) is a drop-down, (1, 2) an edit box
         EXPECT_FALSE(t.grid->EditBox()->Visible());
       },
       {"DataChanged 1,2 b>", "DataChanged 1,3 Cast Iron>", "DataChanged 2,2 d>",
        "DataChanged 2,3 Bronze>"},
       {{"2,3", ""}},
       "2,3"},
      {"Ctrl+C, and Ctrl alone",
       [](EditingGridTest&) {
         // The command carries the key code, 67 for C and 68 for D. Shift held as well does not
         // show in the name, and Ctrl pressed by itself raises no command.
         Press('C', forms::vbCtrlMask);
         Press(forms::VK_CONTROL);
         Press('D', forms::vbCtrlMask | forms::vbShiftMask);
       },
       {"DoCommand Ctrl+67 1,1", "DoCommand Ctrl+68 1,1"},
       {{"1,1", "12"}},
       "1,1"},
      {"a right click inside the selection keeps it",
       [](EditingGridTest& t) {
         // The click falls on (2, 2), but the command names the current cell (1, 1), where the
         // selection began. Moving the current cell would lose the selection that the command is
         // meant for.
         t.form->Grid().UserSelect(1, 1, 2, 2);
         t.form->Grid().UserClickCell(2, 2, forms::vbRightButton);
         EXPECT_EQ(t.form->Grid().RowSel(), 2);
         EXPECT_EQ(t.form->Grid().ColSel(), 2);
       },
       {"DoCommand RMouse 1,1"},
       {},
       "1,1"},
      {"a right click outside the selection makes its cell current",
       [](EditingGridTest& t) { t.form->Grid().UserClickCell(3, 3, forms::vbRightButton); },
       {"DoCommand RMouse 3,3"},
       {},
       "3,3"},
      {"a scroll leaves a pending edit pending",
       [](EditingGridTest& t) {
         // The scroll hides the edit box without committing or dropping the 5. ValidateControl
         // then stores it in (1, 1), the cell where the edit began.
         Type("5");
         t.form->Grid().UserScroll(2, 1);
         EXPECT_FALSE(t.grid->EditBox()->Visible());
         t.grid->ValidateControl();
       },
       {"DataChanged 1,1 12>5"},
       {{"1,1", "5"}},
       "1,1"},
      {"Enter moves right when asked",
       [](EditingGridTest& t) {
         // With this setting Enter commits as before but goes from (1, 1) to (1, 2) instead of (2,
         // 1).
         t.grid->MoveOnEnter(cNewGridControl::kMoveRight);
         Type("6");
         Press(VK_RETURN);
         t.grid->MoveOnEnter(cNewGridControl::kMoveDown);
       },
       {"DataChanged 1,1 12>6"},
       {{"1,1", "6"}},
       "1,2"},
      {"the accelerators of the Datasheet Window",
       [](EditingGridTest& t) {
         // The commands stand in for the keys. Enter stores 8 and moves on, so the cell for Delete
         // is set explicitly. The last number must change nothing and raise nothing.
         Type("8");
         t.grid->DoAcceleratorCommand(16);  // Enter
         t.Current(2, 2);
         t.grid->DoAcceleratorCommand(15);  // Delete
         t.grid->DoAcceleratorCommand(3);   // not the grid's
       },
       {"DataChanged 1,1 12>8", "DataChanged 2,2 d>"},
       {{"1,1", "8"}, {"2,2", ""}},
       "2,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewForm();  // a fresh form and grid for each script
    c.script(*this);
    EXPECT_EQ(events, c.events);
    for (const auto& [cell, text] : c.texts) {
      // Each cell name is read as one digit, a comma and one digit: "1,3" gives row 1 and column
      // 3. A case must therefore keep its rows and columns below 10.
      const std::int32_t r = cell[0] - '0';
      const std::int32_t col = cell[2] - '0';
      // The text is held twice, in the control's table and in the grid on the form. Both are
      // compared, since a change written to only one of them would leave them apart.
      EXPECT_EQ(grid->GetGridCellText(r, col), text) << cell;
      EXPECT_EQ(form->Grid().TextMatrix(r, col), text) << cell;
    }
    EXPECT_EQ(Cell(form->Grid().Row(), form->Grid().Col()), c.current);
    EXPECT_EQ(NewLog(), std::vector<testsupport::LogEntry>{});
  }
}

TEST_F(EditingGridTest, TheSizeFitsTheRowsAndColumnsToShow) {
  // Ten rows of which six are to show, and four columns with no limit on how many show. Only the
  // rows overflow, hence the vertical scroll bar alone.
  grid->SetGridSize(10, 4, 1, 2, 6, 0);
  EXPECT_EQ(form->Grid().Rows(), 10);
  EXPECT_EQ(form->Grid().FixedCols(), 2);
  grid->ResizeControl(false);
  const forms::FlexGrid& g = form->Grid();
  EXPECT_EQ(g.ScrollBars(), forms::flexScrollVertical);
  // Rows count from 0, so row 5 is the sixth and last to show. The height is its lower edge plus
  // 10; the width is the right edge of column 3 plus 205.
  EXPECT_EQ(g.Height(), g.RowPos(5) + g.RowHeight(5) + 10);
  EXPECT_EQ(g.Width(), g.ColPos(3) + g.ColWidth(3) + 205);
  // Equal widths share the right edge of the last column shown.
  const std::int32_t right = g.ColPos(3) + g.ColWidth(3);
  // g refers to the live grid, so right had to be taken before this call changes the columns it is
  // measured from. The division drops any remainder: a right edge of 4003 would give four columns
  // of 1000.
  grid->ResizeControl(true);
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(g.ColWidth(c), right / 4) << c;
  // The other behaviours change less.
  grid->SetGridSize(3, 8, 1, 1, 0, 4);
  // Four of eight columns are to show, which calls for a horizontal scroll bar. Under this
  // behaviour the scroll bar follows the new size, but the width stays as the earlier calls left
  // it.
  grid->ResizeBehavior(2);
  grid->ResizeControl(false);
  EXPECT_EQ(g.ScrollBars(), forms::flexScrollHorizontal);
  EXPECT_EQ(g.Width(), right + 205);  // unchanged
  EXPECT_EQ(NewLog(), std::vector<testsupport::LogEntry>{});
}

TEST_F(EditingGridTest, CellsWithoutAValueListAndOutsideTheTablesAreLogged) {
  grid->SetGridSize(3, 4, 1, 1, 0, 0);
  // A missing list is not a failure for the caller: the result is an empty variant and one entry
  // in the log.
  EXPECT_TRUE(grid->GetCellDataList(1, 2).IsEmpty());
  EXPECT_EQ(NewLog(), (std::vector<testsupport::LogEntry>{{corva::KSLogTypeError,
                                                           "No data list defined for cell R1C2",
                                                           "cNewGridControl::GetCellDataList"}}));
  // A drop-down cell without a list still opens, with no entries. The log entry differs from the
  // one above in its text and in the method it names, so each list of entries is compared in full.
  grid->SetGridCellType(1, 2, cNewGridControl::kDropDown);
  Current(1, 2);
  form->Grid().SetFocus();
  Press(VK_F2);
  EXPECT_TRUE(form->DropDown().Visible());
  EXPECT_EQ(form->DropDown().ListCount(), 0);
  EXPECT_EQ(NewLog(), (std::vector<testsupport::LogEntry>{{corva::KSLogTypeError,
                                                           "Missing cell data list for cell R1C2",
                                                           "cNewGridControl::zp_EditInCell"}}));
  // The table now has rows 0 to 2 and columns 0 to 3, so all three calls miss it. Reading gives an
  // empty text or type 0, writing is dropped, and each call logs one entry instead of throwing.
  EXPECT_EQ(grid->GetGridCellText(7, 1), "");
  EXPECT_EQ(grid->GetGridCellType(1, 9), 0);
  grid->SetGridCellText(3, 0, "x");
  const auto log = NewLog();
  // Asserted, not just expected, because the lines below index the list up to 2.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].details, "cNewGridControl::GetGridCellText");
  EXPECT_EQ(log[1].details, "cNewGridControl::GetGridCellType");
  EXPECT_EQ(log[2].details, "cNewGridControl::SetGridCellText");
}

TEST_F(EditingGridTest, TheTablesAreReplacedWholeAndRepaintTheCells) {
  // The bounds are those of the table NewForm made: rows 0 to 4 and columns 0 to 3.
  ole::SafeArray types = ole::SafeArray::Matrix(0, 4, 0, 3, ole::vtLong);
  ole::SafeArray texts = ole::SafeArray::Matrix(0, 4, 0, 3, ole::vtString);
  // Only (2, 2) is given a type and a text. Cell (2, 1) was an edit box and (1, 1) held 12, so the
  // grey colour and the empty text below show that old entries are replaced and not merged.
  types.Set(2, 2, ole::Variant(std::int32_t{1}));
  texts.Set(2, 2, ole::Variant("Pump"));
  grid->GridCellTypes(types);
  grid->GridText(texts);
  EXPECT_EQ(form->Grid().CellColorAt(2, 2), forms::kSysWindowBackground);
  EXPECT_EQ(form->Grid().CellColorAt(2, 1), forms::kSysButtonFace);
  EXPECT_EQ(form->Grid().TextMatrix(2, 2), "Pump");
  EXPECT_EQ(form->Grid().TextMatrix(1, 1), "");
  EXPECT_EQ(grid->GridText(), texts);
  EXPECT_FALSE(grid->SkipIndicate());
  // The grid takes no input while disabled, and looks it.
  grid->Enabled(false);
  EXPECT_FALSE(form->Grid().Enabled());
  EXPECT_EQ(form->Grid().BackColor(), forms::kSysButtonFace);
  EXPECT_EQ(form->Grid().BackColorBkg(), forms::kSysButtonFace);
}

TEST_F(EditingGridTest, AFillLeavesTheCellsAsTheSettersDoButTheCurrentCellWhereItWas) {
  // The drop button shows over the current drop-down cell (1, 3).
  Current(1, 3);
  ASSERT_TRUE(form->DropButton().Visible());
  std::int32_t moves = 0;
  // The handler holds the counter by reference, so the counter is declared first and outlives the
  // connection.
  const forms::ScopedConnection moved = form->Grid().RowColChange.Connect([&] { ++moves; });
  // These start as the tables before the fills and get the same three changes by hand. Comparing
  // whole tables then also catches a fill that touches some other cell.
  ole::SafeArray types = grid->GridCellTypes();
  ole::SafeArray texts = grid->GridText();
  struct Fill {
    std::int32_t row, col, type;
    const char* text;
  };
  // One cell turns read-only, one read-only cell becomes an edit box, and one drop-down keeps its
  // type and gets a text, so the colour is checked for both outcomes.
  const Fill fills[] = {{2, 1, cNewGridControl::kNotEditable, "now fixed"},
                        {3, 2, cNewGridControl::kEditBox, "open"},
                        {4, 3, cNewGridControl::kDropDown, "Cast Iron"}};
  for (const Fill& f : fills) {
    grid->FillGridCell(f.row, f.col, f.type, f.text);
    types.Set(f.row, f.col, ole::Variant(f.type));
    texts.Set(f.row, f.col, ole::Variant(f.text));
  }
  EXPECT_EQ(grid->GridCellTypes(), types);
  EXPECT_EQ(grid->GridText(), texts);
  for (const Fill& f : fills) {
    EXPECT_EQ(form->Grid().TextMatrix(f.row, f.col), f.text);
    EXPECT_EQ(form->Grid().CellColorAt(f.row, f.col), f.type == cNewGridControl::kNotEditable
                                                          ? forms::kSysButtonFace
                                                          : forms::kSysWindowBackground);
  }
  // The count matters as well as the final position: going to each cell and back would end at (1,
  // 3) too, but would raise RowColChange on the way.
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(form->Grid().Row(), 1);
  EXPECT_EQ(form->Grid().Col(), 3);
  // The button was showing over (1, 3) before the fills. They hide it, although the current cell
  // has not moved.
  EXPECT_FALSE(form->DropButton().Visible());
  EXPECT_TRUE(events.empty());
  // Row 5 is the first below the table. A fill outside it throws, while SetGridCellText only
  // writes to the log.
  EXPECT_THROW(grid->FillGridCell(5, 1, cNewGridControl::kEditBox, "x"), ole::AutomationError);
}

// A smaller table moves the grid's current cell into it without a
// RowColChange; the next key edits the cell the grid shows as current, not
// the one current before.
TEST_F(EditingGridTest, AfterANewSizeTheNextKeyEditsTheGridsCurrentCell) {
  // Row 4 will not exist in the table of three rows, so the new size has to move the current cell.
  Current(4, 1);
  grid->SetGridSize(3, 4, 1, 1, 0, 0);
  // The new table starts empty, in the grid as in the table.
  EXPECT_EQ(form->Grid().TextMatrix(0, 1), "");
  EXPECT_EQ(grid->GetGridCellText(1, 3), "");
  EXPECT_EQ(grid->GetGridCellType(1, 1), cNewGridControl::kNotEditable);
  // The new cells start as read-only, so both rows below the fixed one are made editable again;
  // otherwise the typed character would start no edit.
  for (std::int32_t r = 1; r <= 2; ++r) grid->FillGridCell(r, 1, cNewGridControl::kEditBox, "");
  // The row is read from the grid, not assumed, and read before Enter, which may move the current
  // cell down. The column does not change with that move, so it can be read afterwards.
  const std::int32_t row = form->Grid().Row();
  ASSERT_LT(row, 3);
  Type("x");
  Press(VK_RETURN);
  EXPECT_EQ(events, Texts{"DataChanged " + Cell(row, form->Grid().Col()) + " >x"});
  EXPECT_EQ(NewLog(), std::vector<testsupport::LogEntry>{});
}

// A text typed into a cell is stored whole whatever its first character:
// any character that enters text starts the edit with itself. A control
// character starts none.
TEST_F(EditingGridTest, ATextOfAnyScriptTypedIntoACellIsStoredWhole) {
  struct Case {
    const char* what;
    const char* typed;
    const char* stored;
  };
  // The texts are given as UTF-8 bytes, with first characters of two, three and four bytes. The
  // last two cases expect 12, the text already in the cell, because a control character must not
  // start an edit.
  const Case cases[] = {
      {"Latin", "\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},                                    // Été
      {"Cyrillic", "\xD0\xBD\xD0\xB0\xD1\x81\xD0\xBE\xD1\x81", "\xD0\xBD\xD0\xB0\xD1\x81\xD0\xBE\xD1\x81"},  // насос
      {"Hangul", "\xED\x8E\x8C\xED\x94\x84", "\xED\x8E\x8C\xED\x94\x84"},                  // 펌프
      {"CJK", "\xE6\xB3\xB5\xE7\xAB\x99", "\xE6\xB3\xB5\xE7\xAB\x99"},                     // 泵站
      {"an emoji", "\xF0\x9F\x9A\x80 1", "\xF0\x9F\x9A\x80 1"},
      {"a control character", "\x01", "12"},
      {"a C1 control character", "\xC2\x85", "12"},
  };
  for (const Case& c : cases) {
    NewForm();
    Type(c.typed);
    // Commits the typed text. Where no edit was started, Enter only moves and the stored text
    // stays.
    Press(VK_RETURN);
    EXPECT_EQ(grid->GetGridCellText(1, 1), c.stored) << c.what;
    EXPECT_EQ(form->Grid().TextMatrix(1, 1), c.stored) << c.what;
  }
}

TEST_F(EditingGridTest, TheEditBoxTakesTheFirstFreeName) {
  // The second control is bound to the same form while the first still exists, so the plain name
  // is taken and a number is added. The drop button is shared and has been prepared by both.
  auto second = std::make_unique<cNewGridControl>(ContextRef());
  second->InitializeGridControl(*form, form->Grid(), form->DropButton(), form->DropDown());
  EXPECT_EQ(grid->EditBox()->Name(), "mEditBox");
  EXPECT_EQ(second->EditBox()->Name(), "mEditBox1");
  EXPECT_EQ(form->DropButton().Width(), 180);
  EXPECT_EQ(form->DropButton().Picture().resourceId, 102);
  EXPECT_EQ(form->DropButton().Picture().width, 16);
  EXPECT_EQ(form->DropButton().Picture().height, 20);
}

}  // namespace
}  // namespace formbay::test
