// The drawing model's shared procedures: plane geometry over the tables of
// cases the model relies on, the value helpers, and the host cells they read
// and write, on a real host (turned groups, locales, refused calls).
#include <gtest/gtest.h>

#include <cmath>

#include "Automation/Locale.h"
#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry::test {
namespace {

// The expected angles are in degrees and run from -90 up to 270: the right half keeps its plain
// arctangent, so (1, -1) gives -45, while the left half adds 180, so (-1, -1) gives 45 + 180 =
// 225. Straight down is 270, not -90. In the row with 0.0005 twice, a dy that small counts as
// zero, which leaves the length at dx and the angle at 0.
TEST(CommonGeometryTest, VectorsTurnIntoLengthAndAngle) {
  struct Case {
    double dx, dy, length, angle;
  };
  const Case cases[] = {
      {1, 1, std::sqrt(2.0), 45},
      {-1, 0, 1, 180},
      {0, -2, 2, 270},
      {1, -1, std::sqrt(2.0), -45},
      {0.0005, 0.0005, 0.0005, 0},
      {-1, -1, std::sqrt(2.0), 225},
      {0, 3, 3, 90},
  };
  for (const Case& c : cases) {
    const auto [length, angle] = VectorToPolar(c.dx, c.dy);
    EXPECT_NEAR(length, c.length, 1e-6) << c.dx << ", " << c.dy;
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.dx << ", " << c.dy;
  }
  // Near 90 degrees a rounding error in the angle reaches x in full but y only in its square, so x
  // gets the looser bound.
  const tavlo::Point d = PolarToVector(2, 90);
  EXPECT_NEAR(d.x, 0, 1e-8);
  EXPECT_NEAR(d.y, 2, 1e-12);
}

// The rows put the limit between 0.0005 and 0.002, for vertical and sloped lines alike. In the
// third row (3, 3) lies on the line through the first two points and only (3, 5) is off it, so
// both ends of the second segment have to be tested.
TEST(CommonGeometryTest, CollinearityAllowsATenthOfTheToleranceAndNoMore) {
  struct Case {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    bool collinear;
    const char* what;
  };
  const Case cases[] = {
      {1, 0, 1, 5, 1.0005, 6, 1.0005, 8, true, "vertical, 0.0005 apart"},
      {1, 0, 1, 5, 1.002, 6, 1.002, 8, false, "vertical, 0.002 apart"},
      {0, 0, 2, 2, 3, 3, 3, 5, false, "a vertical second segment on a sloped line"},
      {0, 0, 2, 1, 4, 2.0005, 6, 3, true, "sloped, within the tolerance"},
      {0, 0, 2, 1, 4, 2.002, 6, 3, false, "sloped, off by 0.002"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointsCollinear(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.collinear)
        << c.what;
}

// (3, 4) and (-4, 3) are both 5 away from the origin, and the first candidate wins. The chosen
// point comes back unchanged, so exact comparison works.
TEST(CommonGeometryTest, TheFartherPointIsAOnATie) {
  const tavlo::Point tie = FartherPoint({0, 0}, {3, 4}, {-4, 3});
  EXPECT_EQ(tie.x, 3);
  EXPECT_EQ(tie.y, 4);
  const tavlo::Point farther = FartherPoint({0, 0}, {1, 1}, {-4, 3});
  EXPECT_EQ(farther.x, -4);
  EXPECT_EQ(farther.y, 3);
}

// StripEnds drops the first and last character whatever they are, so "ab" becomes empty, and it
// must not split a character such as Ü. JoinLines turns each line feed into a space and leaves a
// carriage return where it was.
TEST(CommonValuesTest, TextsAreStrippedAndJoined) {
  EXPECT_EQ(StripEnds("ab"), "");
  EXPECT_EQ(StripEnds("\"Pump;Tank\""), "Pump;Tank");
  EXPECT_EQ(StripEnds("\"Ü\""), "Ü");
  EXPECT_EQ(JoinLines("P-101\r\nA\nB"), "P-101\r A B");
}

TEST(CommonValuesTest, ExtremesKeyTextsByTheirFirstCharacter) {
  const auto values = [](std::initializer_list<ole::Variant> v) { return ole::SafeArray::Of(v); };
  // The first argument competes with the array's values: here 2, 1, 5 and 3 are compared.
  EXPECT_EQ(VariantMax(ole::Variant(2), values({1, 5, 3})).ToDouble(), 5);
  EXPECT_EQ(VariantMin(ole::Variant(2), values({1, 5, 3})).ToDouble(), 1);
  // A text counts as its first character's code: "b" (98) is above "Zebra" (90).
  EXPECT_EQ(VariantMax(ole::Variant("Zebra"), values({"Apple", "b"})).ToText(), "b");
  // Equal keys keep the first met, and only the first character comes back.
  EXPECT_EQ(VariantMax(ole::Variant("apple"), values({"avocado"})).ToText(), "a");
  // A number is its own key and is compared with a text's character code: "A" is 65, below 100.
  EXPECT_EQ(VariantMin(ole::Variant(100), values({"A"})).ToText(), "A");
}

// A host with one drawing, for the cell procedures.
class CommonCellsTest : public ::testing::Test {
 protected:
  // Each test gets a new fixture, so the host's call log and selection start afresh.
  void SetUp() override {
    host = tavlo::TavloApplication::Create();
    page = host->Documents()->Add("kxd")->PageList().front();
  }
  // A group of a rectangle and a line, moved and turned by 30 degrees.
  std::shared_ptr<tavlo::TavloShape> TurnedGroup() {
    box = page->DrawRectangle(1, 1, 3, 2);
    line = page->DrawLine(1, 3, 3, 4);
    const auto window = host->CurrentWindow();
    // The first call replaces whatever was selected and the second adds to it, so the group holds
    // exactly these two shapes.
    window->SelectShape(box, tavlo::TavloWindow::kSelectOnly);
    window->SelectShape(line, tavlo::TavloWindow::kSelectAdd);
    auto group = window->GroupSelection();
    // The shape's own method takes radians: 30 degrees is about 0.5236.
    group->SetPinAndAngle(5, 4, 30 * kPi / 180);
    return group;
  }
  std::size_t CallsOf(const char* member) const { return host->CallLog().CallsOf(member).size(); }

  std::shared_ptr<tavlo::TavloApplication> host;
  std::shared_ptr<tavlo::TavloPage> page;
  // This and the line stay null until TurnedGroup has run.
  std::shared_ptr<tavlo::TavloShape> box;
  std::shared_ptr<tavlo::TavloShape> line;
};

TEST_F(CommonCellsTest, PinAngleAndLineEndsRoundTripThroughATurnedGroup) {
  TurnedGroup();
  // The values are page coordinates, converted on the way in and back on the way out. A round trip
  // would also succeed with no conversion at all, which is why the raw PinX cell is checked at the
  // end.
  SetPinAndAngle(*box, 6.25, 3.5, 12.5);
  const auto [pin, angle] = GetPinAndAngle(*box);
  EXPECT_NEAR(pin.x, 6.25, 1e-9);
  EXPECT_NEAR(pin.y, 3.5, 1e-9);
  EXPECT_NEAR(angle, 12.5, 1e-9);

  // Both ends are read only after both are set, so setting the end must not move the begin.
  SetLineBegin(*line, 4.5, 2.25);
  SetLineEnd(*line, 7, 5.5);
  const auto [begin, end] = GetLineEnds(*line);
  EXPECT_NEAR(begin.x, 4.5, 1e-9);
  EXPECT_NEAR(begin.y, 2.25, 1e-9);
  EXPECT_NEAR(end.x, 7, 1e-9);
  EXPECT_NEAR(end.y, 5.5, 1e-9);
  // The shape's own cells hold its parent's coordinates, not the page's.
  EXPECT_GT(std::abs(box->CellNumber("PinX") - 6.25), 0.1);
}

TEST_F(CommonCellsTest, ARowBelowZeroTouchesNothing) {
  auto shape = page->DrawRectangle(0, 0, 2, 1);
  // Drawing the rectangle is left out of the count, which covers the procedures below only.
  host->CallLog().Clear();
  const tavlo::Point handle = GetControlHandle(*shape, -1);
  SetControlHandleFormulas(*shape, -1, "=1", "=2");
  SetUserRowValue(*shape, -1, 5);
  SetUserRowFlag(*shape, -1, true);
  EXPECT_EQ(GetUserRowValue(*shape, -1), 0);
  EXPECT_EQ(handle.x, 0);
  EXPECT_EQ(handle.y, 0);
  EXPECT_EQ(CallsOf("TavloShape.ReadValues") + CallsOf("TavloShape.WriteFormulas"), 0u);
}

TEST_F(CommonCellsTest, AUserRowReadsRoundedToSixteenBitsHalvesToEven) {
  auto shape = page->DrawRectangle(0, 0, 2, 1);
  const std::int16_t row = static_cast<std::int16_t>(shape->InsertNamedRow(242, "_AssocStatus", 0));
  struct Case {
    const char* formula;
    std::int32_t value;
  };
  // Rounding halves up would give 3 for 2.5; to even it gives 2, and 3.5 gives 4. 32767 is the
  // largest value that fits.
  for (const Case& c : {Case{"2.5", 2}, Case{"3.5", 4}, Case{"-2.5", -2}, Case{"32767", 32767}}) {
    shape->SetFormula(shape->Locate(242, row, 0), c.formula);
    EXPECT_EQ(GetUserRowValue(*shape, row), c.value) << c.formula;
  }
  shape->SetFormula(shape->Locate(242, row, 0), "32768");
  // The error's number matters as well as its type, so it is caught and inspected.
  try {
    (void)GetUserRowValue(*shape, row);
    FAIL() << "32768 is past 16 bits";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kOverflow);
  }
  // This replaces the overflowing 32768, so the row can be read again; the flag written to row -1
  // must then leave the 3 alone.
  SetUserRowValue(*shape, row, 3);
  SetUserRowFlag(*shape, -1, true);
  EXPECT_EQ(GetUserRowValue(*shape, row), 3);
  SetUserRowFlag(*shape, row, true);
  EXPECT_NE(GetUserRowValue(*shape, row), 0);
}

TEST_F(CommonCellsTest, ConnectionPointFormulasReadTheSameInEveryLocale) {
  auto shape = page->DrawRectangle(1, 1, 3, 2);  // 2 inches wide, 1 high
  const std::int16_t row = static_cast<std::int16_t>(shape->InsertNamedRow(7, "Association", 0));
  ole::Locale comma;
  comma.lcid = 1031;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  comma.listSeparator = ";";
  // The cast gives both list elements the same pointer type, which the loop's braced list needs.
  for (const ole::Locale* locale :
       {&ole::Locale::Invariant(), static_cast<const ole::Locale*>(&comma)}) {
    ole::LocaleScope scope(*locale);
    // With true, the point is stored as a share of the size: (3 - 1) / 2 = 1 and (1.25 - 1) / 1 =
    // 0.25. A number formatted by the comma locale would read 0,25 instead.
    SetConnectionPointFormulas(*shape, row, 3, 1.25, true);
    EXPECT_EQ(shape->CellAt(7, row, 0)->Formula(), "=Guard(Width * 1)") << locale->decimalSeparator;
    EXPECT_EQ(shape->CellAt(7, row, 1)->Formula(), "=Guard(Height * 0.25)")
        << locale->decimalSeparator;
    // With false, it is a fixed distance from the lower left corner: 1.5 - 1 = 0.5 and 1.75 - 1 =
    // 0.75. As a share of the width, x would have been 0.25.
    SetConnectionPointFormulas(*shape, row, 1.5, 1.75, false);
    EXPECT_EQ(shape->CellAt(7, row, 0)->Formula(), "=Guard(0.5)") << locale->decimalSeparator;
    EXPECT_EQ(shape->CellAt(7, row, 1)->Formula(), "=Guard(0.75)") << locale->decimalSeparator;
  }
  EXPECT_NEAR(shape->CellAt(7, row, 0)->Value(), 0.5, 1e-12);  // the host reads what was written
}

TEST_F(CommonCellsTest, AConnectionPointOnAShapeWithoutWidthIsRefusedAndWritesNothing) {
  // Both x values are 1, so the width is 0 and a share of it cannot be computed.
  auto shape = page->DrawRectangle(1, 1, 1, 2);
  const std::int16_t row = static_cast<std::int16_t>(shape->InsertNamedRow(7, "Association", 0));
  const std::string before = shape->CellAt(7, row, 0)->Formula();
  EXPECT_THROW(SetConnectionPointFormulas(*shape, row, 1, 1.5, true), ole::AutomationError);
  EXPECT_EQ(shape->CellAt(7, row, 0)->Formula(), before);
}

TEST_F(CommonCellsTest, TheTopLevelGroupIsTheOutermostOneBelowThePage) {
  auto group = TurnedGroup();
  const auto window = host->CurrentWindow();
  // TurnedGroup leaves its own selection behind, so the outer group is built from a new one. The
  // nesting is then box, group, outer, and the search has to climb past the inner group.
  window->SelectShape(group, tavlo::TavloWindow::kSelectOnly);
  window->SelectShape(page->DrawRectangle(8, 8, 9, 9), tavlo::TavloWindow::kSelectAdd);
  auto outer = window->GroupSelection();
  EXPECT_EQ(TopLevelGroup(*box), outer);
  EXPECT_EQ(TopLevelGroup(*group), outer);
}

TEST_F(CommonCellsTest, LockAndBehaviourAreReadFromTheShape) {
  auto shape = page->DrawRectangle(0, 0, 1, 1);
  EXPECT_FALSE(IsDeleteLocked(*shape));
  shape->SetFormula("LockDelete", "1");
  EXPECT_TRUE(IsDeleteLocked(*shape));
  // A shape that carries no data yet reports -1.
  EXPECT_EQ(GetShapeBehavior(*shape), -1);
  ledgery::CShapeParser data;
  data.SetShapeType(ledgery::pidTypeProcess);
  data.SetBehavior(ledgery::pidBehavSnapped);
  shape->SetData3(data.Data3());
  EXPECT_EQ(GetShapeBehavior(*shape), ledgery::pidBehavSnapped);
  // The data still holds pidBehavSnapped; only the type has changed, so the -1 below comes from
  // the type.
  data.SetShapeType(ledgery::pidTypeDatasheetField);  // a datasheet's field shape has no behaviour
  shape->SetData3(data.Data3());
  EXPECT_EQ(GetShapeBehavior(*shape), -1);
  SetTextEditLock(*shape, true);
  EXPECT_NE(shape->CellNumber("LockTextEdit"), 0);
}

}  // namespace
}  // namespace sheetry::test
