// Moves in a running session: the user moves shapes or drags an
// association handle in the host, the event sink queues the moves and the
// dispatcher runs them at the idle moment. Which parent a moved shape keeps
// or gets for each behaviour, where a child goes when its parent moved,
// the one flush of many moves, and the groups around a placed shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "SessionFixture.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"
#include "TestSupport/CommandRecorder.h"

namespace sheetry::test {
namespace {

class MoveTest : public SessionFixture {
 protected:
  // The model ID of the parent in a shape's "Begin" slot, "none" without one.
  std::string ParentOf(const CPIDShape& shape) const {
    const std::string id = Slot(shape, "Begin");
    return id == "0" ? "none" : Context().Associations().Item(id)->ParentID;
  }
  static std::string HandleFormula(CPIDShape& shape, int cell) {
    return shape.TavloShape()->CellAt(9, shape.AssocRow(), cell)->Formula();
  }
  void Rotate(const CPIDShapePtr& shape, double degrees) {
    host->RunCommand(0, "Rotate", [&] {
      shape->TavloShape()->CellByName("Angle")->SetFormula(std::to_string(degrees) + " deg");
    });
    Idle();
  }
};

// A valve (behaviour 2) lies on, or sits at an offset from, a line, with a
// second line above it and a tank to the right; it is moved alone.
TEST_F(MoveTest, SnappedShapeFindsItsParentByWhereItIsMoved) {
  struct Case {
    const char* what;
    bool onTheLine;  // snapped on the line, else 0.4 inch above it
    Point2 by;
    const char* parent;  // "line", "other", "none"
    bool refused;        // message 3503
  };
  const Case cases[] = {
      {"on the line, moved along it", true, {0.5, 0}, "line", false},
      {"on the line, moved onto empty page", true, {0, -0.6}, "none", false},
      {"on the line, moved onto another line", true, {0, 1.2}, "other", false},
      {"offset, moved onto empty page", false, {0, -1.0}, "line", false},
      {"offset, moved onto another line", false, {0, 0.8}, "other", false},
      {"offset, moved onto its own line", false, {1, -0.4}, "line", false},
      {"offset, moved onto a tank", false, {6, -0.4}, "none", true},
      {"on the line, moved with its line selected", true, {0, 0.3}, "line", false},
  };
  double y = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 3;
    const auto line = Line({{1, y}, {7, y}});
    const auto other = Line({{1, y + 1.2}, {7, y + 1.2}});
    (void)Equipment(9, y);
    const auto valve = Valve(3, c.onTheLine ? y : y + 0.4);
    const auto made = Make(line, valve, c.onTheLine);
    EXPECT_EQ(made->OffsetR > 0, !c.onTheLine);
    ForgetMessages();
    const bool withLine = std::string(c.what).ends_with("selected");
    Select(withLine ? std::vector<CPIDShapePtr>{valve, line} : std::vector<CPIDShapePtr>{valve});
    MoveSelection(c.by.x, c.by.y);
    if (withLine) {
      EXPECT_EQ(Slot(*valve, "Begin"), made->ID());
      y += 0.3;
    }

    const std::string expected = c.parent == std::string("line")    ? line->ID()
                                 : c.parent == std::string("other") ? other->ID()
                                                                    : "none";
    EXPECT_EQ(ParentOf(*valve), expected);
    EXPECT_EQ(Messages().size(), c.refused ? 1u : 0u);
    if (expected == "none") {
      EXPECT_EQ(HandleFormula(*valve, 0), "=LocPinX");
      EXPECT_EQ(HandleFormula(*valve, 1), "=LocPinY");
    } else if (Slot(*valve, "Begin") != "0" &&
               Context().Associations().Item(Slot(*valve, "Begin"))->OffsetR == 0) {
      // Snapped, the valve was put back on its line.
      const double lineY = expected == line->ID() ? y : y + 1.2;
      EXPECT_NEAR(Pin(*valve).y, lineY, 1e-6);
    }
  }
}

// A tank with a child at an offset: an instrument (behaviour 3) or a
// second piece of equipment (behaviour 0); a third tank beside them.
TEST_F(MoveTest, ParentAndOffsetShapesKeepTheirParent) {
  struct Case {
    const char* what;
    bool equipment;   // the child is equipment, else an instrument
    bool withParent;  // the tank is selected too
    Point2 by;
  };
  const Case cases[] = {
      {"offset shape moved alone", false, false, {0.3, 0.2}},
      {"offset shape moved onto another tank", false, false, {3, 0}},
      {"offset shape moved with its parent selected", false, true, {0.5, 0.5}},
      {"parent shape moved onto another tank", true, false, {3, 0}},
      {"parent shape moved with its parent selected", true, true, {0.5, 0.5}},
  };
  double y = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 3;
    const auto tank = Equipment(2, y);
    (void)Equipment(5.5, y + 1);
    const auto instrument = c.equipment ? Equipment(2.5, y + 1.2, "Vessel")
                                        : Drop("Kesmar Instruments", "Field Instrument", 2.5, y + 1);
    const auto made = Make(tank, instrument, false);
    const double offsetBefore = made->OffsetR;
    Select(c.withParent ? std::vector<CPIDShapePtr>{tank, instrument}
                        : std::vector<CPIDShapePtr>{instrument});
    MoveSelection(c.by.x, c.by.y);

    EXPECT_EQ(Slot(*instrument, "Begin"), made->ID());
    EXPECT_EQ(ParentOf(*instrument), tank->ID());
    // Moved alone, the offset is measured again; with its parent it stays.
    if (c.withParent) {
      EXPECT_DOUBLE_EQ(made->OffsetR, offsetBefore);
    } else {
      EXPECT_NE(made->OffsetR, offsetBefore);
    }
  }
}

TEST_F(MoveTest, DraggedHandleMakesOrEndsAnOffsetAssociation) {
  struct Case {
    const char* what;
    bool hasParent;
    int status;         // "User._AssocStatus" before the drag
    const char* onto;   // "nothing", "parent", "other"
    const char* after;  // "none", "parent", "other"
    bool nothingLogged;
  };
  const Case cases[] = {
      {"no parent, onto nothing", false, 0, "nothing", "none", true},
      {"no parent, onto a tank", false, 0, "other", "other", false},
      {"a parent, onto nothing", true, 1, "nothing", "none", false},
      {"a parent, onto that parent", true, 1, "parent", "parent", false},
      {"a parent, onto another tank", true, 1, "other", "other", false},
      {"status 2 with a parent, onto nothing", true, 2, "nothing", "parent", false},
      {"status 2 without a parent, onto a tank", false, 2, "other", "other", false},
      {"status 2 without a parent, onto nothing", false, 2, "nothing", "none", true},
  };
  double y = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 3;
    const auto parent = Equipment(2, y);
    const auto other = Equipment(6, y);
    const auto instrument = Drop("Kesmar Instruments", "Field Instrument", 4, y + 1.5);
    if (c.hasParent) (void)Make(parent, instrument, false);
    SetUserRowValue(*instrument->TavloShape(), instrument->AssocStatusRow(), c.status);
    Idle();
    log.Mark();
    const double targetX = c.onto == std::string("parent") ? 2 : c.onto == std::string("other") ? 6 : 4;
    const double targetY = c.onto == std::string("nothing") ? y + 2.5 : y;
    const tavlo::Point local = instrument->TavloShape()->FromPage(tavlo::Point{targetX, targetY});
    tavlo::TavloUserActions::DragControlHandle(instrument->TavloShape(), instrument->AssocRow(),
                                               local.x, local.y);
    Idle();

    const std::string expected = c.after == std::string("parent")  ? parent->ID()
                                 : c.after == std::string("other") ? other->ID()
                                                                   : "none";
    EXPECT_EQ(ParentOf(*instrument), expected);
    if (expected != "none") {
      EXPECT_GT(Context().Associations().Item(Slot(*instrument, "Begin"))->OffsetR, 0);
    }
    EXPECT_EQ(LogOf(corva::KSLogTypeWaypoint, "Nothing found to associate with.").size(),
              c.nothingLogged ? 1u : 0u);
    if (c.nothingLogged) {
      EXPECT_EQ(HandleFormula(*instrument, 0), "=LocPinX");
    }
    EXPECT_TRUE(LogOf(corva::KSLogTypeError, "Error executing command in cSheetry").empty());
  }
}

// Style 1: a label 2 inches from its tank's pin at 90 degrees.
TEST_F(MoveTest, OffsetChildFollowsItsParentsPinAndAngle) {
  struct Case {
    double angle;
    Point2 offset;
  };
  const Case cases[] = {{0, {0, 2}}, {90, {-2, 0}}};
  double y = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    y += 5;
    const auto tank = Equipment(3, y);
    const auto label = Label(3, y + 2);
    const auto made = Make(tank, label, false);
    ASSERT_EQ(made->AttachStyle, 1);
    EXPECT_NEAR(made->OffsetR, 2, 1e-9);
    EXPECT_NEAR(made->OffsetO, 90, 1e-9);
    const double relative = made->RelativeAngle;
    Select({tank});
    if (c.angle != 0) Rotate(tank, c.angle);
    MoveSelection(1, 0.5);

    const Point2 pin = Pin(*tank);
    const auto [labelPin, angle] = GetPinAndAngle(*label->TavloShape());
    EXPECT_NEAR(labelPin.x, pin.x + c.offset.x, 1e-9);
    EXPECT_NEAR(labelPin.y, pin.y + c.offset.y, 1e-9);
    EXPECT_NEAR(angle, relative + c.angle, 1e-9);
  }
}

TEST_F(MoveTest, TenMovesMakeOneFlushParentsFirst) {
  auto recorder = std::make_shared<testsupport::CommandRecorder>();
  Context().CommandHandler().AddNotificationClient(recorder, corva::KSCmdGroup_Drawings);
  std::vector<CPIDShapePtr> tanks, labels;
  for (int i = 0; i < 5; ++i) {
    tanks.push_back(Equipment(2 + 3 * i, 3));
    labels.push_back(Label(2 + 3 * i, 5));
    (void)Make(tanks.back(), labels.back(), false);
  }
  std::vector<std::string> associations;
  for (const auto& label : labels) associations.push_back(Slot(*label, "Begin"));
  // Children before parents in the selection.
  std::vector<CPIDShapePtr> selected(labels);
  selected.insert(selected.end(), tanks.begin(), tanks.end());
  Select(selected);
  recorder->received.clear();
  MoveSelection(0.5, 0.25);
  Context().CommandHandler().RemoveNotificationClient(recorder);

  EXPECT_EQ(recorder->Of(corva::KSCmd_ShapeMoved).size(), 10u);
  EXPECT_EQ(recorder->Of(corva::KSCmd_DoAllShapeMoved).size(), 1u);
  EXPECT_TRUE(Context().Shapes().MoveList().empty());
  std::vector<std::string> placed;
  for (const auto& r : recorder->Of(corva::KSCmd_UpdateShapePosition))
    placed.push_back(std::static_pointer_cast<CPIDShape>(r.object)->ID());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto tank = std::find(placed.begin(), placed.end(), tanks[i]->ID());
    const auto label = std::find(placed.begin(), placed.end(), labels[i]->ID());
    ASSERT_NE(tank, placed.end());
    ASSERT_NE(label, placed.end());
    EXPECT_LT(tank - placed.begin(), label - placed.begin());
    // Moved with its parent: the same association, and still 2 inches above it.
    EXPECT_EQ(Slot(*labels[i], "Begin"), associations[i]);
    EXPECT_NEAR(Pin(*labels[i]).y - Pin(*tanks[i]).y, 2, 1e-9);
  }
}

TEST_F(MoveTest, ShapeMovedOnlyByItsParentFollowsWithoutReassociation) {
  const auto tank = Equipment(2, 3);
  const auto far = Equipment(8, 3);
  const auto line = Line({{2, 3}, {8, 3}});
  GlueEnd(line, true, tank);
  GlueEnd(line, false, far);
  (void)Make(tank, line, true, kPipelineBegin);
  (void)Make(far, line, true, kPipelineEnd);
  const std::string begin = Slot(*line, "Begin");
  const std::string end = Slot(*line, "End");
  auto recorder = std::make_shared<testsupport::CommandRecorder>();
  Context().CommandHandler().AddNotificationClient(recorder, corva::KSCmdGroup_Drawings);
  Select({tank});
  MoveSelection(0, 1);
  Context().CommandHandler().RemoveNotificationClient(recorder);

  // The glued begin went with the tank; the line was moved, not re-associated.
  EXPECT_FALSE(recorder->Of(corva::KSCmd_ShapeMoved).empty());
  EXPECT_EQ(Slot(*line, "Begin"), begin);
  EXPECT_EQ(Slot(*line, "End"), end);
  bool linePlaced = false;
  for (const auto& r : recorder->Of(corva::KSCmd_UpdateShapePosition))
    linePlaced |= std::static_pointer_cast<CPIDShape>(r.object)->ID() == line->ID();
  EXPECT_TRUE(linePlaced);
}

TEST_F(MoveTest, GroupsAroundAPlacedChildAreRefreshedInnermostFirst) {
  const auto tank = Equipment(2, 3);
  const auto label = Label(2, 5);
  const auto beside = page->DrawRectangle(3, 5, 3.5, 5.5);
  const auto inner = page->Group({label->TavloShape(), beside});
  const auto outer = page->Group({inner, page->DrawRectangle(4, 5, 4.5, 5.5)});
  Idle();
  (void)Make(tank, label, false);
  Select({tank});
  MoveSelection(0, 3);

  // The label went up with the tank; the groups were fitted around it,
  // the inner one first, so the outer one holds it too.
  const Point2 pin = Pin(*label);
  EXPECT_NEAR(pin.y, Pin(*tank).y + 2, 1e-9);
  for (const auto& group : {inner, outer}) {
    const double top = group->ToPage(tavlo::Point{0, group->CellByName("Height")->Value()}).y;
    EXPECT_GE(top + 1e-9, pin.y);
  }
}

}  // namespace
}  // namespace sheetry::test
