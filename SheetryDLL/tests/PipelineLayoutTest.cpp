// The layout along a pipeline: spacing a segment's points, fitting kept
// ends, forced routing, the push resolution between neighbours, the carry-
// over of points to rebuilt segments, the log entries, and random connector
// edits after which every point still lies on a segment of the line.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CorvaDLL/KSEnums.h"
#include "PipelineProbe.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace sheetry::test {
namespace {

// Checks where a pipeline puts the points on its segments, first through single layout steps and
// then through whole rebuilds. The step tests fill a bare pipeline through the probe: UseSegments,
// AddPoint and SetSpacing, then StartPass and Push where neighbours push, and last the step
// itself. The rebuild tests draw a connector, place points on it, route it anew and call
// GetShapeVertices, which compares the new segments with those of the call before. Segments and
// points are numbered from 1, while the vectors that hold them start at 0.
constexpr double kExact = 1e-9;

class PipelineLayoutTest : public PipelineFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, because BarePipeline takes its context from the fixture's
    // library object.
    PipelineFixture::SetUp();
    pipeline = BarePipeline();
    probe = std::make_unique<PipelineProbe>(*pipeline);
  }
  // The points' free lengths before them, in order.
  std::vector<double> Begins() const {
    std::vector<double> out;
    for (const auto& p : pipeline->Points()) out.push_back(p->BeginLength());
    return out;
  }
  std::vector<std::int32_t> SegmentNums() const {
    std::vector<std::int32_t> out;
    for (const auto& p : pipeline->Points()) out.push_back(p->SegmentNum());
    return out;
  }
  static void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    // A size mismatch ends only this helper, before the loop could index past the shorter list;
    // the calling test goes on with its next check.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kExact) << i;
  }
  // Segment s pushes its last point forward (or its first backward) into its neighbour.
  void Push(std::int32_t s, bool forward) {
    // A push is written down on both sides: the pusher holds the point and its target, the
    // receiver holds the same point as forwarded or reversed. The neighbour must exist, so s + 1
    // or s - 1 has to be a valid segment number. Call it after StartPass, which runs
    // ClearProperties on each segment.
    CPipeSegment& segment = probe->Segment(s);
    const std::int32_t target = forward ? s + 1 : s - 1;
    segment.SetPushPointID(forward ? segment.LastPointID() : segment.FirstPointID());
    segment.SetPushPointTarget(target);
    if (forward)
      probe->Segment(target).SetForwardedPointID(segment.PushPointID());
    else
      probe->Segment(target).SetReversedPointID(segment.PushPointID());
    // The receiver acts on a forwarded point only while its sender still has this status; with
    // kLaidOut instead, ApplyPush drops the point.
    segment.SetSegmentStatus(CPipeSegment::kPushing);
  }
  CPipelinePtr pipeline;
  // Refers to *pipeline without sharing its ownership. A test that puts another pipeline in place
  // must also make a new probe before it uses one.
  std::unique_ptr<PipelineProbe> probe;
};

// On the segment of length 10 a point's begin length, its space of 1 and its end length add up to
// 10. With 9 the row starts at the begin: 0.125, then 0.125 + 1 + 0.125 = 1.25, then 2.375. With
// 12 it is built back from the end, so the last point has the end length 0.125 and the first
// 2.375.
TEST_F(PipelineLayoutTest, SpacePointsSetsTheUncertainPointsOneAfterTheOther) {
  probe->UseSegments({{0, 0, 10, 0}});
  for (double at : {4.0, 5.0, 6.0}) probe->AddPoint(1, at, 1);
  probe->SetSpacing(0.125, 0.125);
  for (const std::int32_t end : {9, 12}) {
    probe->SpacePoints(1, end, 0);
    std::vector<double> ends;
    for (const auto& p : pipeline->Points()) ends.push_back(p->EndLength());
    if (end == 9) {
      ExpectNear(Begins(), {0.125, 1.25, 2.375});
      ExpectNear(ends, {8.875, 7.75, 6.625});
    } else {
      ExpectNear(ends, {2.375, 1.25, 0.125});
    }
  }
  // Kept points stay, even where they overlap the one before.
  for (std::int32_t i = 1; i <= 3; ++i) probe->Point(i).SetCertainty(i == 2 ? 1 : 0);
  // The certain point is put at 0.2, although the first one fills 0.125 to 1.125. The third is
  // then spaced from the kept one: 0.2 + 1 + 0.125 = 1.325.
  probe->Point(2).SetBeginLength(0.2);
  probe->SpacePoints(1, 9, -1);
  ExpectNear(Begins(), {0.125, 0.2, 1.325});
}

TEST_F(PipelineLayoutTest, ABeginKeptSegmentKeepsItsPointsOrPacksThemAgainstTheEnd) {
  struct Case {
    double length;
    std::vector<double> begins;
  };
  // On length 3 the second point ends at 2.8, within 3 - 0.125 = 2.875, so both stay. On 2.7 the
  // limit is 2.575 and the points are packed back from it: the second begins at 1.575, the first
  // at 1.575 - 0.125 - 1 = 0.45.
  const Case cases[] = {{3, {0.5, 1.8}}, {2.7, {0.45, 1.575}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // The pipeline is replaced before the probe, since the new probe must refer to the new
    // pipeline.
    pipeline = BarePipeline();
    probe = std::make_unique<PipelineProbe>(*pipeline);
    probe->UseSegments({{0, 0, c.length, 0}});
    probe->AddPoint(1, 0.5, 1);
    probe->AddPoint(1, 1.8, 1);
    probe->SetSpacing(0.125, 0.125);
    probe->StartPass();
    probe->FitFromBegin(1);
    EXPECT_EQ(probe->Segment(1).SegmentStatus(), CPipeSegment::kLaidOut);
    ExpectNear(Begins(), c.begins);
  }
}

TEST_F(PipelineLayoutTest, ForcedRoutingStringsThePointsEndToEndAndStacksTheLeftOvers) {
  SetSpacingOptions(0.125, 0.125);
  probe->UseSegments({{0, 0, 2, 0}, {2, 0, 5, 0}});
  // The first point fills 1.5 of the first segment's 2, and the 0.5 left is too short for a space
  // of 1, so the second point opens the next segment. Three points of 1 fill its length of 3
  // without any spacing. The last two find no room and are stacked at 3 - 1 - 0.125 = 1.875.
  const double spaces[] = {1.5, 1, 1, 1, 1, 1};
  for (double space : spaces) probe->AddPoint(1, 0, space);
  probe->ForceRouting();
  EXPECT_EQ(SegmentNums(), (std::vector<std::int32_t>{1, 2, 2, 2, 2, 2}));
  ExpectNear(Begins(), {0, 0, 1, 2, 1.875, 1.875});
}

TEST_F(PipelineLayoutTest, AOneSegmentLineThatCannotFitIsRoutedByForceAndLogged) {
  SetSpacingOptions(0.125, 0.125);
  auto line = Connector({{0, 0}, {1.5, 0}});
  auto owner = Bind(EngineeringShape(*page, 3, 3, 4, 4));
  pipeline = PipelineOf(line);
  // The parent's ID is what the log entry gives as its details, so the owner is set before the
  // layout that has to log it.
  pipeline->SetParent(owner);
  for (double x : {0.4, 0.9})
    (void)PlacePoint(*pipeline, x, 0, 1);
  // Two points of space 1 need 2 and the line has only 1.4, with no second segment to push into.
  Route(*line, {{0, 0}, {1.4, 0}});  // the end dragged: the begin is kept
  pipeline->GetShapeVertices();
  // The fixture's probe still refers to the bare pipeline of SetUp, so the one built from the
  // connector gets its own. It is used here to read the state the finished layout left behind: the
  // second pass reached and the corner spacing given up.
  PipelineProbe after(*pipeline);
  EXPECT_TRUE(after.SecondPass());
  EXPECT_EQ(after.CornerSpacing(), 0);
  // The 0.275 is the line's 1.4 less the point's space of 1 and the spacing of 0.125.
  ExpectNear(Begins(), {0, 0.7});  // the second lands at the larger of 0.7 and 0.275
  const auto logged = LogOf(corva::KSLogTypeWaypoint, "Layout: Must force routing of points");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].details, owner->ID());
}

TEST_F(PipelineLayoutTest, SegmentRangesFollowForcedRoutingSoTheNextRebuildCarriesEachPoint) {
  // Mended: forced routing moved points to other segments but left the
  // segments' ranges, so the next rebuild carried points from segments
  // they had left.
  SetSpacingOptions(0.25, 0.25);
  auto line = Connector({{0, 0}, {1, 0}, {1, 1}});
  pipeline = PipelineOf(line);
  for (double x : {0.3, 0.5, 0.7})
    (void)PlacePoint(*pipeline, x, 0, 0.5);
  // The first segment shrinks to 0.9. End to end, one point of 0.5 leaves 0.4, too little for the
  // next, so the second and third go on and fill the second segment's length of 1 exactly.
  Route(*line, {{0.1, 0}, {1, 0}, {1, 1}});  // three points where two fit
  pipeline->GetShapeVertices();
  ASSERT_EQ(LogOf(corva::KSLogTypeWaypoint, "Layout: Must force routing of points").size(), 1u);
  EXPECT_EQ(SegmentNums(), (std::vector<std::int32_t>{1, 2, 2}));
  const auto& s = pipeline->Segments();
  // The range of a segment is given by the numbers of its first and last point, so the ranges must
  // agree with the segment numbers just checked: point 1 alone, then points 2 and 3.
  EXPECT_EQ(std::make_pair(s[0]->FirstPointID(), s[0]->LastPointID()), std::make_pair(1, 1));
  EXPECT_EQ(std::make_pair(s[1]->FirstPointID(), s[1]->LastPointID()), std::make_pair(2, 3));
  // The line has not changed, but this call rebuilds from the ranges the forced routing left. A
  // stale range would show below as a point whose segment object is not the one its number names.
  pipeline->GetShapeVertices();
  for (const auto& p : pipeline->Points())
    EXPECT_EQ(p->LineSegment(), pipeline->Segments()[p->SegmentNum() - 1]);
}

TEST_F(PipelineLayoutTest, OpposingPushesGoOnForwardOrBackwardOrBlockBoth) {
  struct Case {
    bool laterMayPushForward, earlierMayPushBackward;
    std::int32_t returned;
    std::int32_t status2, status3;
  };
  // The returned number is the segment whose push goes on in its other direction. With both ways
  // open the later segment wins and 3 pushes on into 4; with only the earlier one free, 2 pushes
  // back into 1. With neither free the answer is 0 and both pushes end.
  const Case cases[] = {{true, true, 3, 2, 2}, {false, true, 2, 2, 2}, {false, false, 0, 3, 3}};
  for (const Case& c : cases) {
    pipeline = BarePipeline();
    probe = std::make_unique<PipelineProbe>(*pipeline);
    probe->UseSegments({{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 0}});
    // With one point to a segment, point s is both the first and the last of segment s, so the
    // point IDs checked below equal the segment numbers.
    for (std::int32_t s = 1; s <= 4; ++s) probe->AddPoint(s, 0.25, 0.5);
    probe->StartPass();
    Push(2, true);
    Push(3, false);
    // The two flags are set after StartPass so that its ClearProperties cannot undo them.
    probe->Segment(3).SetPushForwardOK(c.laterMayPushForward);
    probe->Segment(2).SetPushBackwardOK(c.earlierMayPushBackward);
    EXPECT_EQ(probe->ResolvePush(2), c.returned);
    EXPECT_EQ(probe->Segment(2).SegmentStatus(), c.status2);
    EXPECT_EQ(probe->Segment(3).SegmentStatus(), c.status3);
    if (c.returned == 3) {
      EXPECT_EQ(probe->Segment(3).PushPointTarget(), 4);
      EXPECT_EQ(probe->Segment(4).ForwardedPointID(), 3);
    } else if (c.returned == 2) {
      EXPECT_EQ(probe->Segment(2).PushPointTarget(), 1);
      EXPECT_EQ(probe->Segment(1).ReversedPointID(), 2);
    } else {
      // A blocked pair must also remember the direction that failed, segment 2 forward and segment
      // 3 backward, and leave nothing in the context's list of pushing segments.
      EXPECT_FALSE(probe->Segment(2).PushForwardOK());
      EXPECT_FALSE(probe->Segment(3).PushBackwardOK());
      EXPECT_EQ(probe->Segment(2).PushPointTarget(), 0);
      EXPECT_EQ(Context().PushingSegments().Count(), 0);
    }
  }
}

TEST_F(PipelineLayoutTest, APushPassesOverAnEmptySegmentTooShortToTakeIt) {
  // The middle segment is 0.1 long and the pushed point takes 1, so the push has to be handed on
  // to the third segment, which is 4 long.
  probe->UseSegments({{0, 0, 2, 0}, {2, 0, 2.1, 0}, {2.1, 0, 6.1, 0}});
  probe->AddPoint(1, 0.5, 1);
  probe->SetSpacing(0.125, 0.125);
  probe->StartPass();
  Push(1, true);
  probe->ApplyPush(2);
  // ApplyPush only redirects the push here: target and forwarded point change from segment 2 to
  // segment 3. The point itself moves in TestPushedPoints.
  EXPECT_EQ(probe->Segment(1).PushPointTarget(), 3);
  EXPECT_EQ(probe->Segment(2).ForwardedPointID(), 0);
  EXPECT_EQ(probe->Segment(3).ForwardedPointID(), 1);
  probe->TestPushedPoints();
  EXPECT_EQ(SegmentNums(), std::vector<std::int32_t>{3});
  // The point enters the third segment at its begin, one corner spacing in.
  ExpectNear(Begins(), {0.125});
  // A segment that has given up its last point has the range 0, while the receiver's range now
  // starts with the point.
  EXPECT_EQ(probe->Segment(1).FirstPointID(), 0);
  EXPECT_EQ(probe->Segment(3).FirstPointID(), 1);
  EXPECT_EQ(probe->Segment(3).LastChange(), CPipeSegment::kEndKept);
  EXPECT_EQ(Context().PushingSegments().Count(), 0);
}

TEST_F(PipelineLayoutTest, AReceiverWithACertainPointOffersOnlyTheRoomBeforeItInTheFirstPass) {
  struct Case {
    double certainBegin;
    bool secondPass;
    bool taken;
  };
  // The pushed point needs 0.125 + 1 + 0.125 = 1.25 before the certain one in the first pass, so a
  // certain begin of 1.5 leaves enough and 1.0 does not. The second pass takes it at 1.0 as well,
  // for the segment of length 5 can hold both points.
  const Case cases[] = {{1.5, false, true}, {1.0, false, false}, {1.0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.certainBegin) + (c.secondPass ? " pass 2" : " pass 1"));
    pipeline = BarePipeline();
    probe = std::make_unique<PipelineProbe>(*pipeline);
    probe->UseSegments({{0, 0, 1, 0}, {1, 0, 6, 0}});
    probe->AddPoint(1, 0, 1);
    probe->AddPoint(2, c.certainBegin, 1);
    probe->Point(2).SetCertainty(1);
    probe->SetSpacing(0.125, 0.125);
    probe->SetSecondPass(c.secondPass);
    probe->StartPass();
    Push(1, true);
    probe->ApplyPush(2);
    EXPECT_EQ(probe->Point(1).SegmentNum(), c.taken ? 2 : 1);
    EXPECT_EQ(probe->Segment(2).LastChange(), c.taken ? CPipeSegment::kEndKept : 0);
    // A refused push closes the forward way of its sender, which keeps its point.
    if (!c.taken) {
      EXPECT_FALSE(probe->Segment(1).PushForwardOK());
    }
  }
}

TEST_F(PipelineLayoutTest, AReceiverNeverMovesAPointNobodyPushesIntoIt) {
  probe->UseSegments({{0, 0, 3, 0}, {3, 0, 9, 0}});
  probe->AddPoint(1, 1, 1);
  probe->SetSpacing(0.125, 0.125);
  probe->StartPass();
  Push(1, true);
  // Segment 2 still holds the forwarded point that Push noted, but its sender no longer pushes.
  // ApplyPush must clear the note and leave the point where it is.
  probe->Segment(1).SetSegmentStatus(CPipeSegment::kLaidOut);  // the push was withdrawn
  probe->ApplyPush(2);
  EXPECT_EQ(probe->Point(1).SegmentNum(), 1);
  EXPECT_EQ(probe->Segment(2).ForwardedPointID(), 0);
  EXPECT_EQ(probe->Segment(2).FirstPointID(), 0);
}

TEST_F(PipelineLayoutTest, ThePushLoopsStopAtTheirLimitWithTheLogEntry) {
  // A push the last segment cannot take, from a segment laid out no more.
  probe->UseSegments({{0, 0, 2, 0}, {2, 0, 2.1, 0}});
  probe->AddPoint(1, 0.5, 1);
  probe->SetSpacing(0.125, 0.125);
  probe->StartPass();
  // The point of space 1 cannot enter the last segment of 0.1, and StartPass has closed the way
  // further forward, so the push can never be settled.
  Push(1, true);
  probe->TestPushedPoints();
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Layout: Infinite loop detected").size(), 1u);
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Layout: Infinite loop detected")[0].details,
            "CPipeline::z_TestPushedPoints");

  // More than 100 segments: the walk over them does not end within its limit.
  std::vector<Ends> many;
  for (int i = 0; i < 120; ++i) many.push_back({double(i), 0, double(i + 1), 0});
  probe->UseSegments(many);
  probe->ResolveOpposingPushes();
  const auto logged = LogOf(corva::KSLogTypeError, "Layout: Infinite loop detected");
  // LogOf searches the entries of the whole test, so the one from the first loop is counted again
  // and the new one is the second.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[1].details, "CPipeline::z_ResolveOpposingPushes");
}

TEST_F(PipelineLayoutTest, PreviousSegmentsAreMatchedByTheirEndsInCircularOrder) {
  probe->UseSegments({{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}});
  struct Case {
    std::vector<Ends> now;
    std::int32_t previous, kind, target;
  };
  // Each row gives the new segments, the number of the previous segment to match, the expected
  // kind and the matching new segment. The previous (1,0)-(2,0), for example, shares its begin
  // with (1,0)-(5,0), which gives kind 3, and its end with (0,1)-(2,0), which gives kind 4.
  const Case cases[] = {
      {{{2, 0, 3, 0}}, 3, 1, 1},                       // beyond the new count: searched from 1
      {{{0, 0, 1, 0}, {1, 0, 2, 0}}, 3, 5, 1},         // moved along its own axis: shifted
      {{{0, 5, 1, 6}}, 3, 6, 0},                       // no match
      {{{0, 0, 0, 0}, {2, 0, 3, 0}}, 3, 1, 2},         // zero-length pieces are passed over
      {{{1, 0, 5, 0}}, 2, 3, 1},                       // begin kept
      {{{0, 1, 2, 0}}, 2, 4, 1},                       // end kept
      {{{1, 2, 2, 2}}, 2, 5, 1},                       // shifted
  };
  for (const Case& c : cases) {
    auto copy = BarePipeline();
    PipelineProbe fresh(*copy);
    fresh.UseSegments({{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}});
    // The second call turns the three segments of the first into the previous generation, which is
    // the one MatchPreviousSegment compares with.
    fresh.UseSegments(c.now);
    std::int32_t t = 0;
    EXPECT_EQ(fresh.MatchPreviousSegment(c.previous, t), c.kind);
    EXPECT_EQ(t, c.target);
  }
}

// Two segments become one: the first keeps its begin, the second its end.
// The second's point keeps its place, measured from the end it kept; the
// first's keeps its free length from the begin.
TEST_F(PipelineLayoutTest, APointOfAnEndKeptSegmentIsMeasuredFromTheEndAfterABeginKeptOne) {
  probe->UseSegments({{0, 0, 4, 0}, {4, 0, 8, 0}});
  probe->AddPoint(1, 1, 0.5);
  probe->AddPoint(2, 1, 0.5);  // centred at x = 5.25, 2.5 before the end
  probe->UseSegments({{0, 0, 8, 0}});
  probe->CarryPointsOver();
  EXPECT_EQ(probe->Segment(1).LastChange(), CPipeSegment::kBeginKept);
  EXPECT_EQ(SegmentNums(), (std::vector<std::int32_t>{1, 1}));
  const tavlo::Point position = probe->Point(2).GetPosition();
  EXPECT_NEAR(position.x, 5.25, kExact);
  EXPECT_NEAR(position.y, 0, kExact);
  // The end length of 4 - 1 - 0.5 = 2.5 is what is kept. On the new length of 8 the begin length
  // follows from it: 8 - 2.5 - 0.5 = 5, which puts the centre back at 5.25.
  EXPECT_NEAR(probe->Point(2).EndLength(), 2.5, kExact);
  EXPECT_NEAR(probe->Point(2).BeginLength(), 5, kExact);
  EXPECT_NEAR(probe->Point(1).BeginLength(), 1, kExact);
}

TEST_F(PipelineLayoutTest, ASegmentReplacedByAFivePieceDetourHandsItsPointsToTheirPieces) {
  SetSpacingOptions(0.125, 0.125);
  auto line = Connector({{0, 0}, {10, 0}});
  pipeline = PipelineOf(line);
  // A space of 0.5 around these centres gives the begin lengths 0.75, 5.25 and 9.25 on the
  // straight line.
  for (double x : {1.0, 5.5, 9.5})
    (void)PlacePoint(*pipeline, x, 0, 0.5);
  Route(*line, {{0, 0}, {2, 0}, {2, 1}, {8, 1}, {8, 0}, {10, 0}});
  pipeline->GetShapeVertices();
  EXPECT_EQ(SegmentNums(), (std::vector<std::int32_t>{1, 3, 5}));
  std::vector<std::int32_t> changes;
  for (const auto& s : pipeline->Segments()) changes.push_back(s->LastChange());
  EXPECT_EQ(changes, (std::vector<std::int32_t>{3, 0, 3, 0, 4}));
  // The pieces are 2, 1, 6, 1 and 2 long. The middle point's 5.25 becomes 5.25 - 2 = 3.25 on the
  // third piece. The last point is centred 1.5 after the corner at x = 8, so it begins at 1.25.
  ExpectNear(Begins(), {0.75, 3.25, 1.25});  // the middle one less the first piece's 2
}

TEST_F(PipelineLayoutTest, AReplacedPointRunningIntoANextPointOfThePreviousLineGoesToItsNearest) {
  // Mended: the next point had not been carried over yet, and its number of
  // the previous generation chose the segment and its free length the place.
  probe->UseSegments({{0, 0, 4, 0}, {4, 0, 4, 4}});
  probe->AddPoint(1, 3, 1);
  probe->AddPoint(2, 0.5, 1);
  // Neither new segment shares an end with the old ones. The first point was centred at (3.5, 0);
  // the second new segment passes it at a distance of 1, and the foot at x = 3.5 less half the
  // space gives the begin length 3.
  probe->UseSegments({{0, 5, 0, 6}, {0, 1, 5, 1}});
  // Taken before the carry-over, so that the check below looks at the very object of the previous
  // generation.
  const auto previousSecond = pipeline->PreviousSegments()[1];
  probe->CarryPointsOver();
  EXPECT_EQ(probe->Point(1).SegmentNum(), 2);
  EXPECT_EQ(probe->Point(1).LineSegment(), pipeline->Segments()[1]);
  EXPECT_NEAR(probe->Point(1).BeginLength(), 3, kExact);
  EXPECT_TRUE(pipeline->Segments()[1]->NearPointAdded());
  EXPECT_EQ(previousSecond->LastChange(), 0);  // the previous generation is only read
  for (const auto& p : pipeline->Points())
    EXPECT_EQ(p->LineSegment(), pipeline->Segments()[p->SegmentNum() - 1]);
}

TEST_F(PipelineLayoutTest, AnUnchangedLineKeepsEveryPointWhereItWas) {
  SetSpacingOptions(0.125, 0.125);
  auto line = Connector({{0, 0}, {5, 0}, {5, 5}});
  pipeline = PipelineOf(line);
  for (const Vertex v : {Vertex{1, 0}, Vertex{3, 0}, Vertex{5, 2}})
    (void)PlacePoint(*pipeline, v.x, v.y, 0.5);
  const auto before = Begins();
  // PipelineOf has already built the segments once, so this second call compares the line with
  // itself.
  pipeline->GetShapeVertices();
  ExpectNear(Begins(), before);
  for (const auto& s : pipeline->Segments()) {
    EXPECT_EQ(s->LastChange(), CPipeSegment::kUnchanged);
    EXPECT_EQ(s->SegmentStatus(), CPipeSegment::kLaidOut);
  }
}

// Random edits of a routed connector: vertices added, removed and dragged,
// and the whole line moved, with points made and removed between them.
TEST_F(PipelineLayoutTest, RandomConnectorEditsLeaveEveryPointOnASegmentOfTheLine) {
  SetSpacingOptions(0.125, 0.125);
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    // The seed fixes the sequence of the generator, so the number in a failure's trace is enough
    // to run that case again alone.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto uniform = [&](double a, double b) {
      return std::uniform_real_distribution<double>(a, b)(random);
    };
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<Vertex> route;
    // Between two and five vertices, rounded to quarter inches: 7.4 becomes 30 / 4 = 7.5. Vertices
    // on such a grid often share an x or y and so give segments along the axes.
    for (int i = 0, n = 2 + pick(4); i < n; ++i)
      route.push_back({std::round(uniform(0, 20) * 4) / 4, std::round(uniform(0, 20) * 4) / 4});
    auto line = Connector(route);
    pipeline = PipelineOf(line);
    std::vector<std::string> ids;
    for (int step = 0; step < 12; ++step) {
      const int points = 1 + pick(30);
      // Each round has one chance in three to stop, so the number drawn is an upper bound for the
      // points on the line and often not reached.
      while (static_cast<int>(ids.size()) < points && pick(3) != 0) {
        // Drawn into variables first, because the order in which call arguments are evaluated is
        // not fixed and x and y could change places.
        const double x = uniform(0, 20), y = uniform(0, 20);
        ids.push_back(PlacePoint(*pipeline, x, y, uniform(0, 1.5)));
      }
      if (!ids.empty() && pick(4) == 0) {
        const int at = pick(static_cast<int>(ids.size()));
        pipeline->RemovePoint(ids[static_cast<std::size_t>(at)]);
        // The list of IDs must follow the removal, for the loop at the end of the step asks for
        // the attachment of each ID in it.
        ids.erase(ids.begin() + at);
      }
      switch (pick(4)) {
        case 0:
          // The position may be the one past the last vertex, so the new vertex can also become
          // the begin or the end of the line.
          route.insert(route.begin() + pick(static_cast<int>(route.size()) + 1),
                       {uniform(0, 20), uniform(0, 20)});
          break;
        case 1:
          // At least two vertices stay, as a route needs a begin and an end.
          if (route.size() > 2) route.erase(route.begin() + pick(static_cast<int>(route.size())));
          break;
        case 2: {
          Vertex& v = route[static_cast<std::size_t>(pick(static_cast<int>(route.size())))];
          pick(2) ? v.x += uniform(-3, 3) : v.y += uniform(-3, 3);
          break;
        }
        default: {
          const double dx = uniform(-2, 2), dy = uniform(-2, 2);
          for (Vertex& v : route) v.x += dx, v.y += dy;
        }
      }
      Route(*line, route);
      ASSERT_NO_THROW(pipeline->GetShapeVertices()) << "step " << step;
      const auto& segments = pipeline->Segments();
      for (const auto& p : pipeline->Points()) {
        // These two range checks are fatal because the next one uses the number, less 1, as an
        // index into the segments.
        ASSERT_GE(p->SegmentNum(), 1) << p->ID();
        ASSERT_LE(p->SegmentNum(), static_cast<std::int32_t>(segments.size())) << p->ID();
        ASSERT_EQ(p->LineSegment(), segments[static_cast<std::size_t>(p->SegmentNum() - 1)])
            << p->ID() << " step " << step;
      }
      for (const std::string& id : ids) {
        ASSERT_NO_THROW((void)pipeline->AttachmentPoint(id));
      }
    }
    // Each seed draws its own connector on the same page; deleting it keeps the page from
    // gathering a thousand of them.
    page->DeleteShapes({line});
  }
}

}  // namespace
}  // namespace sheetry::test
