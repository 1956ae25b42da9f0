// The ends of a pipeline: which parent each end keeps or gets when the
// pipeline is added or an end is dragged in the host, the refusals of an
// inconsistent pair of ends, the reversal that puts a valve in line with
// an end onto the line, the offset end that follows its other end, the
// perpendicular end segment, and the pipeline's first control handle.
#include <gtest/gtest.h>

#include <cmath>

#include "Automation/Locale.h"
#include "CorvaDLL/KSEnums.h"
#include "SessionFixture.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"

namespace sheetry::test {
namespace {

class PipelineEndsTest : public SessionFixture {
 protected:
  // The user drags an end of the selected line to a page point.
  void DragEnd(const CPIDShapePtr& line, bool begin, Point2 to) {
    Select({line});
    tavlo::TavloUserActions::MoveConnectorEnd(line->TavloShape(), begin, to.x, to.y);
    Idle();
  }
  // A point of a shape's outline a line can end on: the end of a pump's
  // discharge nozzle (its top right corner), else the middle of the
  // right (or left) edge.
  static Point2 Outline(const CPIDShape& shape, bool right) {
    tavlo::TavloShape& host = *shape.TavloShape();
    const double w = host.CellByName("Width")->Value(), h = host.CellByName("Height")->Value();
    const bool nozzle = right && host.Type() == tavlo::TavloShape::kTypeGroup;
    const tavlo::Point p = host.ToPage(tavlo::Point{right ? w : 0, nozzle ? h : h / 2});
    return {p.x, p.y};
  }
  // A line just added from a shape on the left to one on the right, each
  // end on the shape's outline or an inch and a half short of it.
  CPIDShapePtr AddedLine(const CPIDShapePtr& first, const CPIDShapePtr& second, bool beginOnShape,
                         bool endOnShape) {
    Point2 begin = Outline(*first, true), end = Outline(*second, false);
    if (!beginOnShape) begin.x += 1.5;
    if (!endOnShape) end.x -= 1.5;
    const auto line = Line({begin, end});
    line->AutoAssociate(true);
    Idle();
    return line;
  }
  std::vector<std::string> WarningBoxes() const {
    std::vector<std::string> texts;
    for (const auto& box : MessageBoxes())
      if (box.title == "Component Associations") texts.push_back(box.prompt);
    return texts;
  }
};

// A pipeline just added, its ends on shapes or on empty page.
TEST_F(PipelineEndsTest, AddedPipelineTakesTheShapesUnderItsEnds) {
  struct Case {
    const char* what;
    const char* first;  // the master at the begin
    bool beginOnShape, endOnShape;
    const char* begin;  // expected: "first", "second" + " attached"/" offset", or "none"
    const char* end;
  };
  const Case cases[] = {
      {"pump to tank", "Centrifugal Pump", true, true, "first attached", "second attached"},
      {"vessel to empty page", "Vessel", true, false, "first attached", "first offset"},
      {"empty page to tank", "Vessel", false, true, "second offset", "second attached"},
      {"both ends free", "Vessel", false, false, "none", "none"},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 4;
    const auto first = Equipment(2, y, c.first);
    const auto second = Equipment(8, y, "Tank");
    const auto line = AddedLine(first, second, c.beginOnShape, c.endOnShape);
    EXPECT_EQ(EndOf(*line, "Begin"), Named(c.begin, first, second));
    EXPECT_EQ(EndOf(*line, "End"), Named(c.end, first, second));
    EXPECT_TRUE(WarningBoxes().empty());
  }
}

// A line between two vessels, both ends attached (case D3), an end dragged.
TEST_F(PipelineEndsTest, DraggedEndOfAnAttachedPipeline) {
  struct Case {
    const char* what;
    bool withBeginParent;  // the begin's vessel is selected too
    Point2 to;             // where the begin goes
    const char* begin;
    const char* end;
  };
  const Case cases[] = {
      {"begin moved onto empty page", false, {4, 1.5}, "second offset", "second attached"},
      {"begin moved with its selected parent", true, {4, 1.5}, "first attached", "second attached"},
      {"end moved onto empty page", false, {0, 0}, "first attached", "first offset"},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 4;
    const auto first = Equipment(2, y, "Vessel");
    const auto second = Equipment(8, y, "Vessel");
    const auto line = AddedLine(first, second, true, true);
    ASSERT_EQ(EndOf(*line, "Begin"), first->ID() + " attached");
    if (c.to.x == 0) {
      DragEnd(line, false, {6, y + 1.5});
    } else if (c.withBeginParent) {
      Select({line, first});
      tavlo::TavloUserActions::MoveConnectorEnd(line->TavloShape(), true, c.to.x, y + c.to.y);
      Idle();
    } else {
      DragEnd(line, true, {c.to.x, y + c.to.y});
    }
    EXPECT_EQ(EndOf(*line, "Begin"), Named(c.begin, first, second));
    EXPECT_EQ(EndOf(*line, "End"), Named(c.end, first, second));
  }
}

// Inconsistent ends are shown once and left as they are.
TEST_F(PipelineEndsTest, InconsistentEndsAreShownOnceAndKept) {
  struct Case {
    const char* what;
    bool beginOffset, withEnd, endOffset;
    const char* message;
  };
  const Case cases[] = {
      {"one association only", false, false, false, "Single parent association in pipeline."},
      {"both ends offset", true, true, true, "Both pipeline ends have offset association."},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 4;
    const auto first = Equipment(2, y, "Vessel");
    const auto second = Equipment(8, y, "Vessel");
    const auto line = Line({{3, y + 1}, {7, y + 1}});
    (void)Make(first, line, !c.beginOffset, kPipelineBegin);
    if (c.withEnd) (void)Make(second, line, !c.endOffset, kPipelineEnd);
    const std::string begin = Slot(*line, "Begin"), end = Slot(*line, "End");
    ForgetMessages();
    DragEnd(line, false, {6, y + 2});
    EXPECT_EQ(WarningBoxes(), std::vector<std::string>{c.message});
    EXPECT_EQ(Slot(*line, "Begin"), begin);
    EXPECT_EQ(Slot(*line, "End"), end);
  }
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Single Parent Association for pipeline").size(), 1u);
}

// An end dropped onto a free valve whose centre line runs along the end segment.
TEST_F(PipelineEndsTest, ValveInLineWithAnEndGoesOntoTheLineWhenGlueIsCorrected) {
  for (const bool corrected : {true, false}) {
    SCOPED_TRACE(corrected);
    SetAutoCorrectGlue(corrected);
    const double y = corrected ? 4 : 8;
    const auto valve = Valve(5, y);
    const double w = valve->TavloShape()->CellByName("Width")->Value();
    const auto line = Line({{1, y}, {5 - w / 2, y}});
    log.Mark();
    line->AutoAssociate(true);
    Idle();
    Point2 begin{}, end{};
    Ends(*line, begin, end);
    if (corrected) {
      EXPECT_EQ(EndOf(*line, "End"), "none");
      EXPECT_NEAR(end.x, 5 + w / 2, 1e-6);  // the end went to the valve's far side
      EXPECT_EQ(Slot(*valve, "Begin") == "0" ? "none"
                                             : Context().Associations().Item(Slot(*valve, "Begin"))->ParentID,
                line->ID());
      EXPECT_EQ(LogOf(corva::KSLogTypeWaypoint, "Reverse Association of Pipeline").size(), 1u);
    } else {
      EXPECT_EQ(EndOf(*line, "End"), valve->ID() + " attached");
      EXPECT_NEAR(end.x, 5 - w / 2, 1e-6);
      EXPECT_TRUE(LogOf(corva::KSLogTypeWaypoint, "Reverse Association of Pipeline").empty());
    }
  }
}

TEST_F(PipelineEndsTest, DescendantUnderAnEndIsRefused) {
  const auto line = Line({{1, 4}, {5, 4}});
  const auto valve = Valve(4.8, 4);
  const double w = valve->TavloShape()->CellByName("Width")->Value();
  SetPinAndAngle(*valve->TavloShape(), 5 - w / 2, 4, 0);
  (void)Make(line, valve, true);
  line->AutoAssociate(true);
  Idle();
  EXPECT_EQ(EndOf(*line, "End"), "none");
  EXPECT_EQ(EndOf(*line, "Begin"), "none");
  EXPECT_TRUE(WarningBoxes().empty());
}

// The begin is offset from the line its end lies on (case D1); the end is
// dragged onto a second line that has a point of its own already, with the
// same ID as the end's point on the first line.
TEST_F(PipelineEndsTest, OffsetBeginFollowsItsEndOntoAnotherPipeline) {
  const auto first = Line({{1, 3}, {9, 3}});
  const auto second = Line({{1, 7}, {9, 7}});
  (void)Make(second, Valve(7, 7), true);
  const auto branch = Line({{1.5, 4}, {2.5, 3}});
  (void)Make(first, branch, true, kPipelineEnd);
  (void)Make(first, branch, false, kPipelineBegin);
  ASSERT_EQ(EndOf(*branch, "Begin"), first->ID() + " offset");
  Point2 begin{}, end{};
  Ends(*branch, begin, end);
  const Point2 vector{begin.x - end.x, begin.y - end.y};

  DragEnd(branch, false, {3.5, 7});
  EXPECT_EQ(EndOf(*branch, "End"), second->ID() + " attached");
  EXPECT_EQ(EndOf(*branch, "Begin"), second->ID() + " offset");
  Ends(*branch, begin, end);
  EXPECT_NEAR(end.y, 7, 1e-6);
  // The begin kept its place relative to the end on the new line, not to
  // the valve's point.
  EXPECT_NEAR(begin.x - end.x, vector.x, 0.01);
  EXPECT_NEAR(begin.y - end.y, vector.y, 0.01);
}

// The end is offset from the vessel the begin is attached to (case D2);
// the begin is dragged onto a second vessel and the end keeps its offset.
TEST_F(PipelineEndsTest, OffsetEndFollowsItsBeginOntoAnotherShape) {
  const auto first = Equipment(2, 3, "Vessel");
  const auto second = Equipment(2, 7, "Vessel");
  const double w = first->TavloShape()->CellByName("Width")->Value();
  const auto line = Line({{2 + w / 2, 3}, {5, 4}});
  (void)Make(first, line, true, kPipelineBegin);
  (void)Make(first, line, false, kPipelineEnd);
  Point2 begin{}, end{};
  Ends(*line, begin, end);
  const Point2 vector{end.x - begin.x, end.y - begin.y};

  DragEnd(line, true, {2 + w / 2, 7});
  EXPECT_EQ(EndOf(*line, "Begin"), second->ID() + " attached");
  EXPECT_EQ(EndOf(*line, "End"), second->ID() + " offset");
  Ends(*line, begin, end);
  EXPECT_NEAR(end.x - begin.x, vector.x, 1e-6);
  EXPECT_NEAR(end.y - begin.y, vector.y, 1e-6);
}

// The begin lies on a line whose point for it is gone behind the model's
// back, the end is offset from a tank (case D2). The begin dragged onto
// empty page frees both ends: dropping the begin's association fails and
// is shown, and the end's association is dropped all the same.
TEST_F(PipelineEndsTest, AFailingStepIsShownAndTheNextOneRuns) {
  const auto main = Line({{1, 3}, {9, 3}});
  const auto tank = Equipment(8, 6, "Tank");
  const auto branch = Line({{4, 3}, {5, 5}});
  (void)Make(main, branch, true, kPipelineBegin);
  (void)Make(tank, branch, false, kPipelineEnd);
  ASSERT_EQ(EndOf(*branch, "End"), tank->ID() + " offset");
  main->Pipeline()->RemovePoint(Context().Associations().Item(Slot(*branch, "Begin"))->PointID);
  ForgetMessages();
  DragEnd(branch, true, {2, 7});
  EXPECT_EQ(WarningBoxes().size(), 1u);
  EXPECT_EQ(EndOf(*branch, "End"), "none");
}

// The end is offset from the tank the begin is attached to; the end is
// nudged, and put back only when it is off by more than 0.001.
TEST_F(PipelineEndsTest, OffsetEndIsPutBackOnlyBeyondTheTolerance) {
  const struct {
    double nudge;
    bool putBack;
  } cases[] = {{0.0009, false}, {0.0011, true}};
  double y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nudge);
    y += 4;
    const auto tank = Equipment(2, y);
    const double w = tank->TavloShape()->CellByName("Width")->Value();
    const auto line = Line({{2 + w / 2, y}, {6, y + 1}});
    (void)Make(tank, line, true, kPipelineBegin);
    (void)Make(tank, line, false, kPipelineEnd);
    Select({});  // the end is moved, the line itself is not re-associated
    Point2 begin{}, end{};
    Ends(*line, begin, end);
    // Moved by code: a person's drag of the end would select the line.
    line->TavloShape()->MoveEnd(end.x + c.nudge, end.y);
    Idle();
    Point2 after{}, now{};
    Ends(*line, after, now);
    EXPECT_NEAR(now.x, c.putBack ? end.x : end.x + c.nudge, 1e-9);
    EXPECT_EQ(EndOf(*line, "End"), tank->ID() + " offset");
  }
}

// The first segment of a bent line meets a parent pipeline at its begin:
// the corner takes the begin's x and the third vertex's y.
TEST_F(PipelineEndsTest, EndSegmentTurnsOnlyAlongOrAgainstItsParent) {
  const struct {
    double parentAngle;
    bool turned;
  } cases[] = {{0, true}, {180, true}, {90, false}, {0.0001, false}};
  double y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parentAngle);
    y += 4;
    // Begin and end level, so the line's own axes run along the page's.
    const auto line = Line({{0, y}, {4, y}, {4, y + 2}, {8, y + 2}, {8, y}});
    const auto& pipeline = *line->Pipeline();
    const std::string cornerX = line->TavloShape()->CellAt(10, 2, 0)->Formula();
    const std::string cornerY = line->TavloShape()->CellAt(10, 2, 1)->Formula();
    line->Pipeline()->Ends().UpdatePerpendiculars(c.parentAngle, kPipelineBegin);
    const auto corner = line->TavloShape();
    if (c.turned) {
      EXPECT_EQ(corner->CellAt(10, 2, 0)->Formula(), corner->CellAt(10, 1, 0)->Formula());
      EXPECT_EQ(corner->CellAt(10, 2, 1)->Formula(), corner->CellAt(10, 3, 1)->Formula());
      EXPECT_NEAR(std::fabs(pipeline.Segments().front()->Angle()), 90, 1e-6);
    } else {
      EXPECT_EQ(corner->CellAt(10, 2, 0)->Formula(), cornerX);
      EXPECT_EQ(corner->CellAt(10, 2, 1)->Formula(), cornerY);
    }
  }
}

TEST_F(PipelineEndsTest, ControlHandleStartsBesideTheBegin) {
  const auto line = Line({{1, 1}, {5, 1}});
  line->Pipeline()->Ends().InitializeControlHandle();
  const auto shape = line->TavloShape();
  const double d = 0.3 * std::cos(45 * kPi / 180);
  const tavlo::Point local = shape->FromPage(tavlo::Point{1 + d, 1 + 0.3 * std::sin(45 * kPi / 180)});
  EXPECT_EQ(shape->CellAt(9, 0, 0)->Formula(), ole::FormatNumber(local.x, ole::Locale::Invariant()));
  EXPECT_EQ(shape->CellAt(9, 0, 1)->Formula(), ole::FormatNumber(local.y, ole::Locale::Invariant()));
}

}  // namespace
}  // namespace sheetry::test
