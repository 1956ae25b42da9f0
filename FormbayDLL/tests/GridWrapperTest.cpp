// The grid wrapper of the conversion wizard's pages: locked cells by row and
// column, locks over a rectangle in either direction without cell events,
// unique texts in column 1, the sizing and header formats, and the refused
// rows and columns it logs.
#include <gtest/gtest.h>

#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Grid/CGridControl.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "GridFixture.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;

class GridWrapperTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    grid.GridObj(std::dynamic_pointer_cast<forms::FlexGrid>(form->SharedOf(&form->Grid())));
    grid.EnterCell.Connect([this] { events.push_back("EnterCell"); });
    grid.LeaveCell.Connect([this] { events.push_back("LeaveCell"); });
    grid.SelChange.Connect([this] { events.push_back("SelChange"); });
    grid.Rows(14);
    grid.Cols(14);
    NewLog();
  }

  CGridControl grid{ContextRef()};
  Texts events;
};

TEST_F(GridWrapperTest, ALockedCellIsKnownByItsRowAndColumn) {
  grid.SetActiveCell(3, 4);
  events.clear();
  grid.CellLocked(1, 12, true);
  EXPECT_TRUE(grid.CellLocked(1, 12));
  EXPECT_FALSE(grid.CellLocked(11, 2));
  EXPECT_EQ(form->Grid().CellColorAt(1, 12), forms::kSysButtonFace);
  // The current cell is the one before, and the owner heard nothing.
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Col(), 4);
  EXPECT_EQ(events, Texts{});
  EXPECT_TRUE(grid.DoEnterCell && grid.DoLeaveCell && grid.DoSelChange);
  grid.CellLocked(1, 12, false);
  EXPECT_FALSE(grid.CellLocked(1, 12));
  EXPECT_EQ(form->Grid().CellColorAt(1, 12), forms::kSysWindowBackground);
  // Moving the cell by code is heard again.
  grid.SetActiveCell(2, 2);
  EXPECT_EQ(events,
            (Texts{"LeaveCell", "EnterCell", "SelChange", "LeaveCell", "EnterCell", "SelChange"}));
}

TEST_F(GridWrapperTest, ARangeLocksFromItsFirstCornerTowardsItsSecond) {
  grid.RangeLock(5, 3, 2, 1, true);
  for (std::int32_t r = 0; r < 8; ++r)
    for (std::int32_t c = 0; c < 5; ++c)
      EXPECT_EQ(grid.CellLocked(r, c), r >= 2 && r <= 5 && c >= 1 && c <= 3) << r << "," << c;
  grid.RangeLock(2, 1, 5, 3, false);
  for (std::int32_t r = 2; r <= 5; ++r)
    for (std::int32_t c = 1; c <= 3; ++c) EXPECT_FALSE(grid.CellLocked(r, c)) << r << "," << c;
  EXPECT_EQ(events, Texts{});
}

TEST_F(GridWrapperTest, ASourceIsMappedToOneTargetOnly) {
  for (std::int32_t r : {2, 4, 7}) grid.TextRC(r, 1, "Pump");
  grid.TextRC(0, 1, "Pump");  // the header row is not a mapping
  grid.TextRC(5, 1, "Tank");
  grid.MakeMutuallyExclusive(4);
  Texts column;
  for (std::int32_t r = 0; r < 8; ++r) column.push_back(grid.TextRC(r, 1));
  EXPECT_EQ(column, (Texts{"Pump", "", "", "", "Pump", "Tank", "", ""}));
}

TEST_F(GridWrapperTest, TheSizeFitsTheRowsToShowAndTheColumnsShareTheWidth) {
  grid.WidthGrid(3000);
  events.clear();
  grid.SetGridSize(20, 3, 8, 3);
  const forms::FlexGrid& g = form->Grid();
  for (std::int32_t c = 0; c < 3; ++c) EXPECT_EQ(grid.ColWidth(c), 935) << c;
  EXPECT_EQ(grid.HeightGrid(), g.RowPos(7) + g.RowHeight(7) + 10);
  EXPECT_EQ(grid.WidthGrid(), 3000);
  EXPECT_EQ(g.ColAlignment(0), forms::flexAlignLeftCenter);
  EXPECT_EQ(events, Texts{});  // the sizing moved the cell silently
  // The header formats leave the current cell on the last header cell.
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 2);
  for (std::int32_t c = 0; c < 3; ++c) {
    grid.SetActiveCell(0, c);
    EXPECT_TRUE(grid.CellFontBold()) << c;
    EXPECT_EQ(grid.CellAlignment(), forms::flexAlignCenterCenter) << c;
  }
  // All rows shown, more columns than shown: a horizontal bar's room below them.
  grid.SetGridSize(4, 6, 8, 3);
  EXPECT_EQ(grid.HeightGrid(), g.RowPos(3) + g.RowHeight(3) + 205);
  for (std::int32_t c = 0; c < 6; ++c) EXPECT_EQ(grid.ColWidth(c), 997) << c;
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(grid.LeftCol(), 1);
}

TEST_F(GridWrapperTest, ARowOrColumnTheGridRefusesIsLoggedAndTheCellStays) {
  grid.SetActiveCell(2, 3);
  grid.Row(99);
  grid.Col(-1);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 3);
  EXPECT_EQ(NewLog(), (std::vector<testsupport::LogEntry>{
                          {corva::KSLogTypeError, "Tried to assign invalid row value.",
                           "CGridControl::Row\r\nValue: 99"},
                          {corva::KSLogTypeError, "Tried to assign invalid column value.",
                           "CGridControl::Col\r\nValue: -1"}}));
  // A range outside the grid ends the clearing quietly.
  grid.TextRC(2, 3, "Keep");
  grid.ClearRange(2, 3, 99, 99);
  EXPECT_EQ(grid.TextRC(2, 3), "Keep");
}

TEST_F(GridWrapperTest, AnEntryIsFoundByItsExactText) {
  forms::ComboBox& list = form->DropDown();
  for (const char* entry : {"Pump", "pump", "Tank"}) list.AddItem(entry);
  EXPECT_EQ(CGridControl::GetIndex(list, "pump"), 1);
  EXPECT_EQ(CGridControl::GetIndex(list, "Tank"), 2);
  EXPECT_EQ(CGridControl::GetIndex(list, "Valve"), -1);
}

}  // namespace
}  // namespace formbay::test
