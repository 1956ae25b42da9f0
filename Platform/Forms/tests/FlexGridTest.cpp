// The grid's members and events on a small grid.
#include <gtest/gtest.h>

#include <functional>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/ControlRef.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/TextBox.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

class GridForm : public Form {
 public:
  explicit GridForm(EventLog& log) : Form("frmGrid"), log_(log) {}
  ControlRef<FlexGrid> grid{this, "grdTable"};
  ControlRef<TextBox> txtOther{this, "txtOther"};

 protected:
  void Build() override {
    Move(0, 0, 9000, 6000);
    Add<TextBox>("txtOther");
    auto g = Add<FlexGrid>("grdTable");
    g->Move(120, 120, 4000, 1500);
    g->Cols(4);
    g->Rows(6);  // 1 fixed row, 1 fixed column, 5 x 3 cells
    for (std::int32_t r = 0; r < 6; ++r)
      for (std::int32_t c = 0; c < 4; ++c)
        g->TextMatrix(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    g->RowColChange.Connect([this] { log_.Add("RowColChange"); });
    g->SelChange.Connect([this] { log_.Add("SelChange"); });
    g->EnterCell.Connect([this] { log_.Add("EnterCell(" + Cell() + ")"); });
    g->LeaveCell.Connect([this] { log_.Add("LeaveCell(" + Cell() + ")"); });
    g->Scroll.Connect([this] { log_.Add("Scroll"); });
    g->Click.Connect([this] { log_.Add("Click"); });
    g->MouseDown.Connect([this](std::int16_t b, std::int16_t, float, float) {
      log_.Add("MouseDown(" + std::to_string(b) + ")");
    });
    g->MouseUp.Connect([this](std::int16_t b, std::int16_t, float, float) {
      log_.Add("MouseUp(" + std::to_string(b) + ")");
    });
    g->KeyDown.Connect([this](std::int16_t& k, std::int16_t s) {
      log_.Add("KeyDown(" + std::to_string(k) + "," + std::to_string(s) + ")");
    });
    g->KeyPress.Connect(
        [this](std::int32_t& k) { log_.Add("KeyPress(" + std::to_string(k) + ")"); });
    g->GotFocus.Connect([this] { log_.Add("GotFocus"); });
  }

 private:
  std::string Cell() { return std::to_string(grid->Row()) + "," + std::to_string(grid->Col()); }
  EventLog& log_;
};

class Grid : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    form = Form::New<GridForm>(log);
    form->Show();
    g = &form->grid.Get();
    log.Clear();
  }
  void TearDown() override {
    form.reset();
    FreshDesktop::TearDown();
  }
  EventLog log;
  std::shared_ptr<GridForm> form;
  FlexGrid* g = nullptr;
};

struct GridCase {
  const char* name;
  std::function<void(FlexGrid&)> prepare;
  std::function<void(FlexGrid&)> act;
  const char* events;
};

class GridEvents : public Grid, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridEvents, FireAsTheGridDoes) {
  const GridCase& c = GetParam();
  if (c.prepare) c.prepare(*g);
  log.Clear();
  c.act(*g);
  EXPECT_EQ(log.Joined(), c.events);
}

const GridCase kGridCases[] = {
    {"RowByCode", nullptr, [](FlexGrid& x) { x.Row(3); },
     "LeaveCell(1,1) EnterCell(3,1) RowColChange SelChange"},
    {"ColByCode", nullptr, [](FlexGrid& x) { x.Col(2); },
     "LeaveCell(1,1) EnterCell(1,2) RowColChange SelChange"},
    {"SameRowCollapsesTheSelection", [](FlexGrid& x) { x.RowSel(4); },
     [](FlexGrid& x) { x.Row(1); }, "SelChange"},
    {"SameRowNothingToCollapse", nullptr, [](FlexGrid& x) { x.Row(1); }, ""},
    {"RowSelExtends", nullptr, [](FlexGrid& x) { x.RowSel(4); }, "SelChange"},
    {"ColSelExtends", nullptr, [](FlexGrid& x) { x.ColSel(3); }, "SelChange"},
    {"FixedRowCanBeMadeCurrent", nullptr, [](FlexGrid& x) { x.Row(0); },
     "LeaveCell(1,1) EnterCell(0,1) RowColChange SelChange"},
    {"TopRowScrolls", nullptr, [](FlexGrid& x) { x.TopRow(3); }, "Scroll"},
    {"TopRowSameNoScroll", nullptr, [](FlexGrid& x) { x.TopRow(1); }, ""},
    {"LeftColScrolls", nullptr, [](FlexGrid& x) { x.LeftCol(2); }, "Scroll"},
    {"TextsRaiseNothing", nullptr,
     [](FlexGrid& x) {
       x.Text("new");
       x.TextMatrix(2, 2, "other");
       x.Clip("a\tb");
     },
     ""},
    {"ShapeChangesRaiseNothing", nullptr,
     [](FlexGrid& x) {
       x.Rows(3);
       x.AddItem("x\ty");
       x.RemoveItem(3);
     },
     ""},
    {"LeftClickMovesTheCell", nullptr, [](FlexGrid& x) { x.UserClickCell(2, 3); },
     "GotFocus MouseDown(1) LeaveCell(1,1) EnterCell(2,3) RowColChange SelChange MouseUp(1) Click"},
    {"RightClickLeavesTheCell", nullptr, [](FlexGrid& x) { x.UserClickCell(2, 3, vbRightButton); },
     "GotFocus MouseDown(2) MouseUp(2)"},
    {"ClickOnAFixedCellLeavesTheCell", nullptr, [](FlexGrid& x) { x.UserClickCell(0, 2); },
     "GotFocus MouseDown(1) MouseUp(1) Click"},
    {"DragSelects", nullptr, [](FlexGrid& x) { x.UserSelect(1, 1, 3, 2); },
     "GotFocus MouseDown(1) MouseUp(1) Click SelChange"},
};

INSTANTIATE_TEST_SUITE_P(Toolkit, GridEvents, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Grid, InvalidCurrentCellRaisesAndChangesNothing) {
  try {
    g->Row(6);
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kInvalidRow);
  }
  EXPECT_THROW(g->Col(-1), ole::AutomationError);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(log.Joined(), "");
}

TEST_F(Grid, ClipReadsAndWritesTheSelection) {
  g->Row(1);
  g->Col(1);
  g->RowSel(2);
  g->ColSel(3);
  EXPECT_EQ(g->Clip(), "r1c1\tr1c2\tr1c3\rr2c1\tr2c2\tr2c3");
  g->Clip("a\tb\rc\td\te\tf\rdropped");
  EXPECT_EQ(g->TextMatrix(1, 1), "a");
  EXPECT_EQ(g->TextMatrix(2, 2), "d");
  EXPECT_EQ(g->TextMatrix(2, 3), "e");  // "f" lies beyond the selection
  EXPECT_EQ(g->TextMatrix(3, 1), "r3c1");
}

TEST_F(Grid, FillStyleRepeatAppliesToTheWholeSelection) {
  g->Row(2);
  g->Col(1);
  g->RowSel(3);
  g->ColSel(2);
  g->Text("one");
  EXPECT_EQ(g->TextMatrix(3, 2), "r3c2");
  g->FillStyle(flexFillRepeat);
  g->Text("");
  g->CellBackColor(kSysButtonFace);
  for (std::int32_t r : {2, 3})
    for (std::int32_t c : {1, 2}) {
      EXPECT_EQ(g->TextMatrix(r, c), "");
      EXPECT_EQ(g->CellColorAt(r, c), kSysButtonFace);
    }
  EXPECT_EQ(g->CellColorAt(4, 1), kSysWindowBackground);
  EXPECT_EQ(g->CellColorAt(0, 1), kSysButtonFace);  // fixed cells take the fixed colour
}

TEST_F(Grid, CellFormatBelongsToTheCurrentCell) {
  g->Row(0);
  g->Col(2);
  g->CellFontBold(true);
  g->CellAlignment(flexAlignCenterCenter);
  g->Row(1);
  EXPECT_FALSE(g->CellFontBold());
  g->Row(0);
  EXPECT_TRUE(g->CellFontBold());
  EXPECT_EQ(g->CellAlignment(), flexAlignCenterCenter);
  EXPECT_EQ(g->CellFontName(), g->FontName());
  EXPECT_THROW(g->CellAlignment(10), ole::AutomationError);
}

TEST_F(Grid, AFormatPutAtACellLeavesTheCurrentCellTheSelectionAndTheEvents) {
  g->Row(1);
  g->Col(1);
  g->ColSel(3);
  g->FillStyle(flexFillRepeat);  // puts at an address ignore the selection
  log.Clear();
  FlexGrid::CellFormat bold;
  bold.bold = true;
  bold.alignment = flexAlignCenterCenter;
  g->FormatCellAt(4, 2, bold);
  FlexGrid::CellFormat coloured;
  coloured.back = kSysButtonFace;
  coloured.fontSize = 14;
  g->FormatCellAt(4, 2, coloured);  // the parts not given stay
  EXPECT_EQ(log.Joined(), "");
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->ColSel(), 3);
  EXPECT_EQ(g->CellColorAt(4, 2), kSysButtonFace);
  EXPECT_EQ(g->CellColorAt(1, 2), kSysWindowBackground);
  EXPECT_EQ(g->TextMatrix(4, 2), "r4c2");
  g->FillStyle(flexFillSingle);
  g->Row(4);
  g->Col(2);
  EXPECT_TRUE(g->CellFontBold());
  EXPECT_EQ(g->CellAlignment(), flexAlignCenterCenter);
  EXPECT_EQ(g->CellFontSize(), 14);
  g->Col(3);
  EXPECT_FALSE(g->CellFontBold());

  struct Bad {
    std::int32_t row, col;
    FlexGrid::CellFormat format;
    ole::ErrorNumber number;
  };
  FlexGrid::CellFormat tooSmall;
  tooSmall.fontSize = 0;
  FlexGrid::CellFormat noAlignment;
  noAlignment.alignment = 10;
  const Bad bad[] = {{6, 1, coloured, err::kInvalidRow},
                     {1, 4, coloured, err::kInvalidCol},
                     {1, 1, tooSmall, err::kInvalidPropertyValue},
                     {1, 1, noAlignment, err::kInvalidPropertyValue}};
  for (const Bad& b : bad) {
    try {
      g->FormatCellAt(b.row, b.col, b.format);
      ADD_FAILURE() << "no error at " << b.row << "," << b.col;
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), b.number) << b.row << "," << b.col;
    }
  }
  g->Row(1);
  g->Col(1);
  EXPECT_EQ(g->CellFontSize(), g->FontSize());
}

TEST_F(Grid, FormatStringSetsHeadersAlignmentsAndColumns) {
  g->FormatString("|<Name|^Value|>Unit;|Size|Flow");
  EXPECT_EQ(g->Cols(), 4);
  EXPECT_EQ(g->Rows(), 3);
  EXPECT_EQ(g->TextMatrix(0, 1), "Name");
  EXPECT_EQ(g->TextMatrix(0, 3), "Unit");
  EXPECT_EQ(g->TextMatrix(2, 0), "Flow");
  EXPECT_EQ(g->ColAlignment(1), flexAlignLeftCenter);
  EXPECT_EQ(g->ColAlignment(2), flexAlignCenterCenter);
  EXPECT_EQ(g->ColAlignment(3), flexAlignRightCenter);
  EXPECT_GT(g->ColWidth(2), 0);
}

TEST_F(Grid, PositionsFollowSizesAndScrolling) {
  g->RowHeight(-1, 300);
  g->ColWidth(-1, 1000);
  g->ColWidth(0, 500);
  EXPECT_EQ(g->RowPos(0), 0);
  EXPECT_EQ(g->RowPos(3), 900);
  EXPECT_EQ(g->ColPos(2), 1500);
  g->TopRow(2);
  EXPECT_EQ(g->RowPos(2), 300);
  EXPECT_EQ(g->RowPos(1), 0);  // scrolled above the fixed row's bottom
  EXPECT_FALSE(g->RowIsVisible(1));
  EXPECT_TRUE(g->RowIsVisible(0));
  g->Row(3);
  g->Col(2);
  EXPECT_EQ(g->CellTop(), 600);
  EXPECT_EQ(g->CellLeft(), 1500);
  EXPECT_EQ(g->CellWidth(), 1000);
  EXPECT_EQ(g->CellHeight(), 300);
}

TEST_F(Grid, VisibilityDependsOnTheClientArea) {
  g->RowHeight(-1, 300);
  g->ScrollBars(flexScrollNone);
  g->Height(1100);  // rows 0..3 show, row 3 in part
  EXPECT_TRUE(g->RowIsVisible(3));
  EXPECT_FALSE(g->RowIsVisible(4));
  g->ScrollBars(flexScrollBoth);  // the bar takes 195 + 10 twips
  EXPECT_FALSE(g->RowIsVisible(3));
  g->RowHeight(2, 0);
  EXPECT_FALSE(g->RowIsVisible(2));
}

TEST_F(Grid, RowHeightMinRaisesShortRows) {
  g->RowHeight(2, 100);
  g->RowHeightMin(315);
  EXPECT_EQ(g->RowHeight(2), 315);
  EXPECT_EQ(g->RowHeight(3), 315);
}

TEST_F(Grid, AddAndRemoveRows) {
  g->AddItem("x\ty\tz", 2);
  EXPECT_EQ(g->Rows(), 7);
  EXPECT_EQ(g->TextMatrix(2, 1), "y");
  EXPECT_EQ(g->TextMatrix(3, 1), "r2c1");
  g->AddItem("end");
  EXPECT_EQ(g->TextMatrix(7, 0), "end");
  g->RemoveItem(2);
  EXPECT_EQ(g->TextMatrix(2, 1), "r2c1");
  EXPECT_EQ(g->Rows(), 7);
}

TEST_F(Grid, TheLastNonFixedRowCannotBeRemoved) {
  g->Rows(2);
  try {
    g->RemoveItem(1);
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kCantRemoveLastRow);
  }
  EXPECT_EQ(g->Rows(), 2);
}

TEST_F(Grid, ShrinkingKeepsTheCellsThatStay) {
  g->Row(5);
  g->Rows(3);
  g->Cols(2);
  EXPECT_EQ(g->TextMatrix(2, 1), "r2c1");
  EXPECT_EQ(g->Row(), 2);
  EXPECT_THROW(g->FixedRows(4), ole::AutomationError);
  g->Rows(5);
  EXPECT_EQ(g->TextMatrix(4, 1), "");
  g->Row(4);
  g->CellFontBold(true);
  g->Rows(5);  // the same shape again keeps every cell and the current one
  EXPECT_EQ(g->TextMatrix(2, 1), "r2c1");
  EXPECT_TRUE(g->CellFontBold());
  EXPECT_EQ(g->Row(), 4);
  g->Cols(4);  // more columns: each cell stays in its row and column
  EXPECT_EQ(g->TextMatrix(2, 1), "r2c1");
  EXPECT_EQ(g->TextMatrix(1, 0), "r1c0");
  EXPECT_EQ(g->TextMatrix(2, 3), "");
  // Clearing the texts leaves every cell's format.
  g->ClearTexts();
  for (std::int32_t r = 0; r < g->Rows(); ++r)
    for (std::int32_t c = 0; c < g->Cols(); ++c) EXPECT_EQ(g->TextMatrix(r, c), "") << r << "," << c;
  EXPECT_TRUE(g->CellFontBold());
}

TEST_F(Grid, ArrowKeysRaiseKeyEventsButDoNotMoveTheCell) {
  g->SetFocus();
  log.Clear();
  desktop().Keys().Press(VK_DOWN);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(log.Joined(), "KeyDown(40,0)");
}

TEST_F(Grid, CtrlKeysArriveWithTheirShiftState) {
  g->SetFocus();
  log.Clear();
  desktop().Keys().Press('C', vbCtrlMask);
  EXPECT_EQ(log.Joined(), "KeyDown(17,2) KeyDown(67,2) KeyPress(3)");
}

TEST_F(Grid, AKeyCodeSetToZeroByOneHandlerReachesTheNextAsZero) {
  std::int16_t seen = -1;
  g->KeyDown.Connect([](std::int16_t& k, std::int16_t) { k = 0; });
  g->KeyDown.Connect([&](std::int16_t& k, std::int16_t) { seen = k; });
  g->SetFocus();
  desktop().Keys().Press(VK_F2);
  EXPECT_EQ(seen, 0);
}

TEST_F(Grid, MouseCellIsTheClickedOne) {
  g->UserClickCell(3, 2, vbRightButton);
  EXPECT_EQ(g->MouseRow(), 3);
  EXPECT_EQ(g->MouseCol(), 2);
  EXPECT_EQ(g->Row(), 1);
}

TEST_F(Grid, CellsOffTheScreenCannotBeClicked) {
  g->TopRow(3);
  EXPECT_THROW(g->UserClickCell(1, 1), ole::AutomationError);
}

TEST_F(Grid, LateBoundMembersIncludeDispatchId51) {
  const ole::DispatchPtr object = g->AsDispatch();
  ole::Variant off[1] = {ole::Variant(false)};
  object->Invoke(51, ole::kPropertyPut, off);
  EXPECT_FALSE(g->Option51());
  ole::Variant at[2] = {ole::Variant(std::int32_t{2}), ole::Variant(std::int32_t{3})};
  EXPECT_EQ(ole::CallByName(object, "TextMatrix", ole::kPropertyGet, at).ToString(), "r2c3");
  ole::PutProperty(object, "Row", std::int32_t{4});
  EXPECT_EQ(g->Row(), 4);
  EXPECT_EQ(log.Joined(), "LeaveCell(1,1) EnterCell(4,1) RowColChange SelChange");
}

TEST_F(Grid, DescriptionShowsShapeCellAndTexts) {
  g->Rows(2);
  g->Cols(2);
  const std::string text = g->Describe();
  EXPECT_EQ(text,
            "FlexGrid grdTable 2x2 fixed 1,1 cell 1,1 top 1 left 1\n    | \"r0c0\" | \"r0c1\" |\n  "
            "  | \"r1c0\" | \"r1c1\" |");
}

}  // namespace
}  // namespace forms::testing
