// Pipeline geometry and the points on the line: segments rebuilt from a
// connector's geometry, their lengths, angles and nearest places, the
// points' arithmetic and bookkeeping, the places the drawing model asks
// for, and the binding of a pipeline master from the installed stencils.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "PipelineProbe.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "TestSupport/MemberError.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry::test {
namespace {

// Absolute tolerance for values that pass through floating-point arithmetic; results that must
// come back untouched are compared with EXPECT_EQ instead.
constexpr double kExact = 1e-9;

class PipelineGeometryTest : public PipelineFixture {};

// PipelineOf already builds the segments once, so they take SEG0001 and SEG0002. GetShapeVertices
// on the unchanged connector still makes new segments, and the ID count runs on to SEG0003 and
// SEG0004 instead of starting again. The replaced generation stays readable in PreviousSegments.
TEST_F(PipelineGeometryTest, AConnectorGivesOneSegmentPerVertexPairAndEachRebuildANewGeneration) {
  auto line = Connector({{1, 1}, {5, 1}, {5, 4}});
  auto pipeline = PipelineOf(line);
  // Vertices() is a flat list of x and y in turn, so three vertices give six numbers.
  const double vertices[] = {1, 1, 5, 1, 5, 4};
  ASSERT_EQ(pipeline->Vertices().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(pipeline->Vertices()[i], vertices[i], kExact);
  struct Expected {
    const char* id;
    double length, angle;
  };
  const Expected first[] = {{"SEG0001", 4, 0}, {"SEG0002", 3, 90}};
  ASSERT_EQ(pipeline->Segments().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& s = *pipeline->Segments()[i];
    EXPECT_EQ(s.ID(), first[i].id);
    EXPECT_EQ(s.Position(), static_cast<std::int32_t>(i + 1));
    EXPECT_NEAR(s.Length(), first[i].length, kExact);
    EXPECT_NEAR(s.Angle(), first[i].angle, kExact);
    // Zero stands for a segment that carries no point; point numbers start at 1.
    EXPECT_EQ(s.FirstPointID(), 0);
    EXPECT_EQ(s.LastChange(), 0);
  }
  pipeline->GetShapeVertices();
  EXPECT_EQ(pipeline->Segments()[0]->ID(), "SEG0003");
  EXPECT_EQ(pipeline->Segments()[1]->ID(), "SEG0004");
  ASSERT_EQ(pipeline->PreviousSegments().size(), 2u);
  EXPECT_EQ(pipeline->PreviousSegments()[0]->ID(), "SEG0001");
}

// There are two ways to end up with no vertex pair: no geometry section at all, or a single
// vertex. Both give an empty segment list and no error.
TEST_F(PipelineGeometryTest, AConnectorWithoutReadableVerticesHasNoSegments) {
  auto line = page->DrawLine(0, 0, 3, 0);  // no geometry section
  EXPECT_TRUE(PipelineOf(line)->Segments().empty());
  auto one = Connector({{0, 0}});
  EXPECT_TRUE(PipelineOf(one)->Segments().empty());
}

TEST_F(PipelineGeometryTest, SegmentAnglesFollowTheirEndpointsAndSlantsIgnoreTheirDirection) {
  struct Case {
    Ends ends;
    double length, angle;
  };
  // Slants get the angle of dy/dx alone, between -90 and 90, so (-1, -1) reads 45 just like (1,
  // 1). Lines along an axis do keep their direction: toward -x is 180 and toward -y is 270. A
  // segment of no length has angle 0, without a division by zero.
  const Case cases[] = {
      {{0, 0, 1, 1}, std::sqrt(2.0), 45},
      {{0, 0, -1, -1}, std::sqrt(2.0), 45},  // toward -x: the same angle, no 180 added
      {{0, 0, -1, 1}, std::sqrt(2.0), -45},
      {{0, 0, 2, 0}, 2, 0},
      {{1, 0, 0, 0}, 1, 180},
      {{0, 0, 0, 3}, 3, 90},
      {{0, 1, 0, 0}, 1, 270},
      {{2, 2, 2, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    CPipeSegment segment;
    segment.SetEndpoints(c.ends.x1, c.ends.y1, c.ends.x2, c.ends.y2);
    SCOPED_TRACE(std::to_string(c.ends.x2) + ", " + std::to_string(c.ends.y2));
    EXPECT_NEAR(segment.Length(), c.length, kExact);
    // Degrees from the system's pi, as the angle is computed.
    EXPECT_NEAR(segment.Angle(), c.angle, 1e-8);
  }
}

TEST_F(PipelineGeometryTest, TheNearPlaceIsThatOfTheSegmentsBoundingBox) {
  struct Case {
    Ends segment;
    Vertex point;
    double distance, x, y;
  };
  // The distance is the sum of the x and y offsets, not the straight line. From (5, 1) to the end
  // (4, 0) it is 1 + 1 = 2, and from (1, 5) to (3, 4) it is 2 + 1 = 3. A point within the box's x
  // and y ranges is its own nearest place, at distance 0.
  const Case cases[] = {
      {{0, 0, 4, 0}, {2, 3}, 3, 2, 0},
      {{0, 0, 4, 0}, {5, 1}, 2, 4, 0},
      {{3, 0, 3, 4}, {1, 5}, 3, 3, 4},
      {{0, 0, 4, 4}, {1, 3}, 0, 1, 3},   // inside the box of a slant: not on the segment
      {{0, 0, 0, 0}, {1, 1}, 2, 0, 0},   // equal distances take the begin
  };
  for (const Case& c : cases) {
    CPipeSegment segment;
    segment.SetEndpoints(c.segment.x1, c.segment.y1, c.segment.x2, c.segment.y2);
    const NearestPlace near = segment.SegmentNearPoint(c.point.x, c.point.y);
    EXPECT_NEAR(near.distance, c.distance, kExact) << c.point.x << ", " << c.point.y;
    EXPECT_NEAR(near.point.x, c.x, kExact);
    EXPECT_NEAR(near.point.y, c.y, kExact);
  }
}

// Preference 9 measures from the begin and 12 from the end. The position is the centre of the
// point's room, and afterwards begin length, room and end length add up to the segment's length.
// Certainty is 1 when the preferred length could be used and 0 when the other end had to serve.
TEST_F(PipelineGeometryTest, RecalcPointMeasuresFromThePreferredEndUnlessItLiesBeyondTheSegment) {
  struct Case {
    std::int32_t preference;
    double begin, end, space;
    double x, begin2, end2;
    std::int32_t certainty;
  };
  // A 10-inch segment from (0, 0) to (10, 0).
  const Case cases[] = {
      {9, 3, 0, 1, 3.5, 3, 6, 1},
      {9, 12, 2, 1, 7.5, 7, 2, 0},   // begin beyond the segment: measured from the end
      {12, 0, 4, 2, 5, 4, 4, 1},
      {12, 1, 11, 0, 1, 1, 9, 0},    // end beyond: from the begin
  };
  auto segment = std::make_shared<CPipeSegment>();
  segment->SetEndpoints(0, 0, 10, 0);
  for (const Case& c : cases) {
    CPointOnLine point(sheetry->Context());
    point.SetLineSegment(segment);
    point.SetPointSpace(c.space);
    point.SetBeginLength(c.begin);
    point.SetEndLength(c.end);
    point.RecalcPoint(c.preference, true);
    const auto [x, y] = point.GetPosition();
    SCOPED_TRACE(std::to_string(c.preference) + " " + std::to_string(c.begin));
    EXPECT_NEAR(x, c.x, kExact);
    EXPECT_NEAR(point.BeginLength(), c.begin2, kExact);
    EXPECT_NEAR(point.EndLength(), c.end2, kExact);
    EXPECT_EQ(point.Certainty(), c.certainty);
  }
}

// With no direction to measure along, the begin length of 1 is dropped to 0 and the position is
// exactly the segment's begin. The case is logged once as a waypoint and does not raise an error.
TEST_F(PipelineGeometryTest, AZeroLengthSegmentPutsThePointAtItsBeginAndLogsAWaypoint) {
  auto segment = std::make_shared<CPipeSegment>();
  segment->SetEndpoints(2, 3, 2, 3);
  CPointOnLine point(sheetry->Context());
  point.SetLineSegment(segment);
  point.SetBeginLength(1);
  point.RecalcPoint(9, false);
  const auto [x, y] = point.GetPosition();
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(point.BeginLength(), 0);
  EXPECT_EQ(LogOf(corva::KSLogTypeWaypoint, "Layout:  Zero-length line segment encountered.").size(),
            1u);
}

TEST_F(PipelineGeometryTest, ThePointsRoomGrowsAroundItsCentre) {
  struct Case {
    double begin, end, from, to, begin2, end2;
  };
  // Half of the change in room is taken from each length. Growing from 1 to 3 turns 4 and 5 into 3
  // and 4, and shrinking from 2 to 0 turns 3 and 5 into 4 and 6. The sum stays 10 and the centre
  // stays at x = 5.
  const Case cases[] = {{4, 5, 1, 3, 3, 4}, {4, 6, 0, 2, 3, 5}, {3, 5, 2, 0, 4, 6}};
  auto segment = std::make_shared<CPipeSegment>();
  segment->SetEndpoints(0, 0, 10, 0);
  for (const Case& c : cases) {
    CPointOnLine point(sheetry->Context());
    point.SetLineSegment(segment);
    point.SetPosition(5, 0);
    // The starting room is set before the lengths because this setter shifts both of them; set
    // after them, it would spoil the case's begin and end values.
    point.SetPointSpace(c.from);
    point.SetBeginLength(c.begin);
    point.SetEndLength(c.end);
    point.SetPointSpace(c.to);
    EXPECT_NEAR(point.BeginLength(), c.begin2, kExact);
    EXPECT_NEAR(point.EndLength(), c.end2, kExact);
    const auto [x, y] = point.GetPosition();
    EXPECT_EQ(x, 5);
  }
}

// Status 2 enters a segment in the context's pushing list and status 1 counts it as resolved.
// Changing the status through the setter also undoes the entry of the status it leaves, so the two
// tallies match the segments as long as nothing bypasses the setter.
TEST_F(PipelineGeometryTest, TheStatusKeepsTheRunsCountOfResolvedAndPushingSegments) {
  auto pipeline = BarePipeline();
  PipelineProbe probe(*pipeline);
  probe.UseSegments({{0, 0, 1, 0}, {1, 0, 2, 0}});
  probe.StartPass();
  SheetryContext& context = Context();
  CPipeSegment& s = probe.Segment(1);
  s.SetSegmentStatus(2);
  // Setting the same status again must not enter the segment twice, hence the count of 1 below.
  s.SetSegmentStatus(2);
  EXPECT_EQ(context.PushingSegments().Count(), 1);
  EXPECT_EQ(context.PushingSegments().Item(1).ToInt32(), 1);
  s.SetSegmentStatus(1);
  EXPECT_EQ(context.PushingSegments().Count(), 0);
  EXPECT_EQ(context.ResolvedSegmentCount(), 1);
  s.ClearProperties();  // without the bookkeeping
  EXPECT_EQ(s.SegmentStatus(), 0);
  EXPECT_EQ(context.ResolvedSegmentCount(), 1);
  EXPECT_TRUE(s.PushForwardOK() && s.PushBackwardOK());
  probe.Segment(2).SetSegmentStatus(1);
  EXPECT_EQ(context.ResolvedSegmentCount(), 2);
  // Leaving status 1 lowers the count from 2 to 1. The one that remains comes from the first
  // segment, whose status ClearProperties reset without lowering the count.
  probe.Segment(2).SetSegmentStatus(3);
  EXPECT_EQ(context.ResolvedSegmentCount(), 1);
}

// Without snapping, the call only reports a place: the point ID is "0", the sequence is 0 and
// nothing is stored. With snapping, it also creates a point there, which AttachmentPoint then
// finds by its ID.
TEST_F(PipelineGeometryTest, NearPointTakesTheNearestSegmentAndTheEarlierOnATie) {
  auto pipeline = PipelineOf(Connector({{0, 0}, {10, 0}, {10, 5}}));
  struct Case {
    Vertex at;
    std::int32_t segment;
    double x, y, angle;
    std::int32_t sequence;  // of a new point: 0 when it is the last along the line
  };
  // (12, -1) is 2 + 1 = 3 away from the corner (10, 0) on both segments, so the first one wins and
  // the angle is 0. Its new point falls between those already on segments 1 and 2, which makes it
  // the second along the line. The two before it were each last when made, hence their 0.
  const Case cases[] = {
      {{4, 1}, 1, 4, 0, 0, 0}, {{11, 3}, 2, 10, 3, 90, 0}, {{12, -1}, 1, 10, 0, 0, 2}};
  // The pass without snapping comes first, so the empty point list and the later POL0001 show that
  // it neither stored a point nor used up an ID.
  for (const bool snapped : {false, true}) {
    for (const Case& c : cases) {
      const PipelinePlace near = pipeline->NearPoint(c.at.x, c.at.y, snapped);
      EXPECT_NEAR(near.point.x, c.x, kExact);
      EXPECT_NEAR(near.point.y, c.y, kExact);
      EXPECT_NEAR(near.segmentAngle, c.angle, kExact);
      EXPECT_EQ(near.sequence, snapped ? c.sequence : 0);
      if (!snapped) {
        EXPECT_EQ(near.pointID, "0");
        continue;
      }
      const tavlo::Point attached = pipeline->AttachmentPoint(near.pointID).point;
      EXPECT_EQ(attached.x, near.point.x);
      EXPECT_EQ(attached.y, near.point.y);
      for (const auto& p : pipeline->Points())
        if (p->ID() == near.pointID) {
          EXPECT_EQ(p->SegmentNum(), c.segment);
        }
    }
    EXPECT_EQ(pipeline->Points().size(), snapped ? 3u : 0u);
  }
  EXPECT_EQ(pipeline->Points()[0]->ID(), "POL0001");
  EXPECT_NEAR(pipeline->Points()[0]->BeginLength(), 4, kExact);
  EXPECT_NEAR(pipeline->Points()[0]->EndLength(), 6, kExact);
  EXPECT_EQ(pipeline->Points()[0]->Certainty(), 0);
}

TEST_F(PipelineGeometryTest, PointsAreEnteredInOrderAlongTheLineAndRemovedWithTheirRanges) {
  auto pipeline = PipelineOf(Connector({{0, 0}, {10, 0}, {10, 5}}));
  struct Step {
    double x;
    std::int32_t sequence;
  };
  std::vector<std::string> ids;
  // The point at 6 is alone and so last, giving 0. The first 2 goes in ahead of it as number 1,
  // and 9 is last again. The second 2 goes behind its equal as number 2.
  for (const Step& s : {Step{6, 0}, Step{2, 1}, Step{9, 0}, Step{2, 2}}) {
    const PipelinePlace near = pipeline->NearPoint(s.x, 0, true);
    EXPECT_EQ(near.sequence, s.sequence) << s.x;
    ids.push_back(near.pointID);
  }
  std::vector<std::string> order;
  for (const auto& p : pipeline->Points()) order.push_back(p->ID());
  // The same begin length goes after the point already there.
  EXPECT_EQ(order, (std::vector<std::string>{ids[1], ids[3], ids[0], ids[2]}));
  // Despite their names, these hold places in the point list, counted from 1, and not POL IDs.
  // Each insertion or removal therefore has to renumber the range: four points give 1 to 4, and
  // two removals leave 1 to 2.
  EXPECT_EQ(pipeline->Segments()[0]->FirstPointID(), 1);
  EXPECT_EQ(pipeline->Segments()[0]->LastPointID(), 4);
  pipeline->RemovePoint(ids[3]);
  pipeline->RemovePoint(ids[0]);
  EXPECT_EQ(pipeline->Segments()[0]->FirstPointID(), 1);
  EXPECT_EQ(pipeline->Segments()[0]->LastPointID(), 2);
  EXPECT_EQ(pipeline->Segments()[1]->FirstPointID(), 0);
}

// An unknown ID is refused with an error before any state changes. That includes "0", the ID that
// NearPoint reports when it stores no point.
TEST_F(PipelineGeometryTest, APointThatIsNotOnThePipelineFailsTheLookUpAndChangesNothing) {
  auto pipeline = PipelineOf(Connector({{0, 0}, {10, 0}}));
  const std::string id = pipeline->NearPoint(3, 0, true).pointID;
  // The room of 1 moves the begin length from 3 to 3 - 0.5 = 2.5. Had the failing call with a room
  // of 2 reached this point, the length would no longer be 2.5 at the end.
  pipeline->SetPointSpace(id, 1);
  const std::function<void()> calls[] = {
      [&] { pipeline->SetPointSpace("POL0099", 2); },
      [&] { pipeline->RemovePoint("POL0099"); },
      [&] { (void)pipeline->AttachmentPoint("0"); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kInvalidCall);
      EXPECT_NE(e.Description().find("is not on the pipeline"), std::string::npos);
    }
  }
  ASSERT_EQ(pipeline->Points().size(), 1u);
  EXPECT_NEAR(pipeline->Points()[0]->BeginLength(), 2.5, kExact);
  EXPECT_EQ(pipeline->Segments()[0]->LastPointID(), 1);
}

// The failure comes as a subscript error, and it must leave no half-made point behind and use up
// no ID.
TEST_F(PipelineGeometryTest, NearPointOnALineWithoutSegmentsFailsBeforeAnythingIsStored) {
  auto pipeline = PipelineOf(page->DrawLine(0, 0, 1, 0));
  try {
    (void)pipeline->NearPoint(1, 1, true);
    ADD_FAILURE() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kSubscript);
  }
  EXPECT_TRUE(pipeline->Points().empty());
  // The first point made afterwards on a routed line is still the first ID.
  Route(*pipeline->Shape(), {{0, 0}, {4, 0}});
  // The new route is only in the connector until this call rebuilds the segments that NearPoint
  // searches.
  pipeline->GetShapeVertices();
  EXPECT_EQ(pipeline->NearPoint(1, 1, true).pointID, "POL0001");
}

// Moves both ends of a line by (dx, dy), the end by `extra` more in x.
struct Move {
  double dx, dy, extra;
  bool asAWhole;  // the points move with their segments
};

TEST_F(PipelineGeometryTest, ALineMovedAsAWholeCarriesItsPointsAlong) {
  // Both ends must shift alike for the shortcut: a difference of 0.0009 still passes, while 0.0011
  // leads to a layout. A line that has not moved at all is laid out too, so a rebuild in place
  // does not take the shortcut.
  const Move moves[] = {{2, 1, 0, true}, {2, 1, 0.0009, true}, {2, 1, 0.0011, false},
                        {0, 0, 0, false}, {0, 0, 0.5, false}};
  for (const Move& m : moves) {
    SCOPED_TRACE(std::to_string(m.dx) + " " + std::to_string(m.extra));
    SetSpacingOptions(0.125, 0.125);
    const std::vector<Vertex> route = {{0, 0}, {6, 0}, {6, 4}};
    auto line = Connector(route);
    auto pipeline = PipelineOf(line);
    const std::string a = PlacePoint(*pipeline, 2, 0, 0.5);
    (void)PlacePoint(*pipeline, 6, 3, 0.5);
    std::vector<Vertex> moved;
    for (const Vertex& v : route) moved.push_back({v.x + m.dx, v.y + m.dy});
    moved.back().x += m.extra;
    Route(*line, moved);
    pipeline->GetShapeVertices();
    const auto [place, angle] = pipeline->AttachmentPoint(a);
    const double x = place.x, y = place.y;
    if (m.asAWhole) {
      EXPECT_NEAR(x, 2 + m.dx, kExact);
      EXPECT_NEAR(y, m.dy, kExact);
      // A point placed at 2 with a room of 0.5 begins at 2 - 0.25 = 1.75. The one 3 along the
      // second segment begins at 2.75.
      EXPECT_NEAR(pipeline->Points()[0]->BeginLength(), 1.75, kExact);
      EXPECT_NEAR(pipeline->Points()[1]->BeginLength(), 2.75, kExact);
      EXPECT_EQ(pipeline->Points()[0]->Certainty(), 1);
      EXPECT_EQ(pipeline->Segments()[0]->LastChange(), 0);  // no layout ran
    } else {
      EXPECT_NE(pipeline->Segments()[0]->LastChange(), 0);
    }
    // A rebuild replaces the segment objects, so on either path the points must be linked to the
    // new ones; a point left on an old segment would be measured against the previous geometry.
    // Segment numbers start at 1, hence the subtraction.
    for (const auto& p : pipeline->Points())
      EXPECT_EQ(p->LineSegment(), pipeline->Segments()[p->SegmentNum() - 1]);
    page->DeleteShapes({line});
  }
}

// Comparing the ends alone cannot tell this change from a plain move, so the number of segments
// has to match as well. Here the point's old segment 2 is gone, and the layout must bring the
// point onto segment 1.
TEST_F(PipelineGeometryTest, ALineMovedAsAWholeWithAnotherNumberOfSegmentsIsLaidOut) {
  // Mended: the moved-line shortcut re-linked the points by their old
  // segment numbers, and failed on a number the new line no longer had.
  SetSpacingOptions(0.125, 0.125);
  auto line = Connector({{0, 0}, {4, 0}, {4, 4}});
  auto pipeline = PipelineOf(line);
  const std::string id = PlacePoint(*pipeline, 4, 3, 0.5);  // on segment 2
  Route(*line, {{1, 1}, {5, 5}});  // both ends moved by (1, 1), one segment left
  ASSERT_NO_THROW(pipeline->GetShapeVertices());
  ASSERT_EQ(pipeline->Segments().size(), 1u);
  EXPECT_EQ(pipeline->Points()[0]->SegmentNum(), 1);
  EXPECT_EQ(pipeline->Points()[0]->LineSegment(), pipeline->Segments()[0]);
  EXPECT_NO_THROW((void)pipeline->AttachmentPoint(id));
}

class PipelineMasterTest : public PipelineFixture {
 protected:
  // Gives null when the stencil has no master of that name, so a caller has to check the result
  // before placing it.
  std::shared_ptr<tavlo::TavloMaster> ProcessLine() {
    auto stencil = host->Documents()->OpenWithFlags(
        (install / "Solutions/Kesmar/Stencils/Kesmar Lines.kxs").string(), 4);
    for (const auto& master : stencil->MasterList())
      if (master->Name() == "Process Line") return master;
    return nullptr;
  }
};

TEST_F(PipelineMasterTest, AProcessLineBindsWithOneSegmentPerVertexPairAndRebindsItsConnector) {
  ModelDrawing(page->Document());
  auto master = ProcessLine();
  ASSERT_TRUE(master);
  auto line = page->Place(master, 4, 4);
  line->AppendSection(tavlo::kSectionGeometry);
  line->InsertRow(tavlo::kSectionGeometry, 0, tavlo::kRowKindDefault);
  Route(*line, {{1, 1}, {3, 1}, {3, 2}, {5, 2}});
  auto model = Bind(line);
  ASSERT_EQ(model->Behavior(), ledgery::pidBehavPipeline);
  ASSERT_TRUE(model->Pipeline());
  const auto& pipeline = *model->Pipeline();
  EXPECT_EQ(pipeline.Parent(), model);
  EXPECT_EQ(pipeline.Shape(), line);
  ASSERT_EQ(pipeline.Segments().size(), 3u);
  const double lengths[] = {2, 1, 2};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(pipeline.Segments()[i]->Length(), lengths[i], kExact);

  // A valve shape is no pipeline.
  auto box = EngineeringShape(*page, 1, 1, 2, 2);
  EXPECT_FALSE(Bind(box)->Pipeline());

  // The connector is looked up again by its GUID on the current page.
  page->ShowInWindow();
  model->RefreshShapeReference();
  EXPECT_EQ(model->Pipeline()->Shape(), line);
  line->Delete();
  // Once the connector is deleted, the refresh fails, and the pipeline's Shape() raises an error
  // as well instead of handing out the old connector.
  EXPECT_THROW(model->RefreshShapeReference(), ole::AutomationError);
  EXPECT_THROW((void)model->Pipeline()->Shape(), ole::AutomationError);
}

}  // namespace
}  // namespace sheetry::test
