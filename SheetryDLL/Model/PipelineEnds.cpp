/*
 * Decides which shapes the two ends of a pipeline belong to, and moves the ends to match.
 * AutoAssociate compares the connector's present ends with those recorded at the last vertex
 * reading and hands the moved ones to AssociateEnds, which probes the page under them and makes,
 * drops or refreshes associations. A probe can itself move the connector, and its result is kept
 * until the end, because a candidate flagged for reversal is associated only after the ordinary
 * cases are done. Whoever moves an end here for good reads the vertices again, so that the
 * recorded ends follow. The handle and right-angle methods work on the same connector but apart
 * from that path.
 */
#include "SheetryDLL/Model/PipelineEnds.h"

#include <cmath>
#include <vector>

#include "Automation/Locale.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShape.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloConnect.h"
#include "Tavlo/TavloConnects.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

// The owner shape keeps one association ID in each of these two slots; kNone in a slot means that
// end has no association.
constexpr const char* kBeginKey = "Begin";
constexpr const char* kEndKey = "End";
constexpr const char* kNone = "0";
constexpr std::int32_t kGeometry = 10;
constexpr std::int32_t kControlRow = 0;
constexpr std::int32_t kGluedToWholeShape = 3;

std::shared_ptr<CPIDShape> OwnerOf(const CPipeline& pipeline) {
  auto owner = pipeline.Parent();
  if (!owner)
    ole::Raise(ole::rt::kObjectNotSet, "CPipeline::AutoAssociate", "The pipeline has no model shape.");
  return owner;
}

// One step of the association work: a step that fails is shown to the
// user, and the caller goes on with its next step.
template <class Body>
void Step(SheetryContext& context, const Body& body) {
  try {
    body();
  } catch (const std::exception& e) {
    std::string title = context.Cache().associationsTitle;
    (void)ShowMessage(context, DescriptionOf(e), kMbExclamation, title);
  }
}

}  // namespace

// ---- looking for an end's parent

PipelineEnds::EndProbe PipelineEnds::FindEndParent(double x, double y, std::int16_t endCode) {
  // The candidate stays in the probe even when it is refused, since a reversal needs it later.
  EndProbe probe;
  probe.candidate = KSSpatialSearch(Context(), pipeline_.Shape(), x, y, true, true);
  if (probe.candidate) probe.accepted = ValidateEndParent(probe, endCode);
  return probe;
}

// Fills in the reversal part of the probe as well as answering. A refusal goes through
// ResetEndPoint, so this check can move the connector's end.
bool PipelineEnds::ValidateEndParent(EndProbe& probe, std::int16_t endCode) {
  SheetryContext& context = Context();
  const auto owner = OwnerOf(pipeline_);
  CPIDShape& candidate = *probe.candidate;
  probe.reverse = false;
  bool accepted = false;
  // A pairing that fails this test is refused with reverse still false, so the end is only set
  // again where it stands.
  if (context.Associations().AvoidCircularRef(candidate, *owner)) {
    const auto options = context.Globals().UserOptions();
    // The reversal makes the candidate the child at its begin, so it is considered only while the
    // candidate's begin slot is empty.
    if (candidate.Behavior() == ledgery::pidBehavSnapped && options &&
        options->User_AutoCorrectGlue() && candidate.Slot(kBeginKey) == kNone) {
      pipeline_.GetShapeVertices();
      const std::vector<double>& vertices = pipeline_.Vertices();
      const std::size_t n = vertices.size();
      // Vertices are a flat list of x, y pairs, so 4 numbers are the least that make a segment.
      // With three points n is 6: the last point is at 4 and 5, its inner neighbour at 2 and 3.
      if (n >= 4) {
        // The end vertex and the inner vertex of the end segment.
        const bool begin = endCode == kPipelineBegin;
        const double endX = begin ? vertices[0] : vertices[n - 2];
        const double endY = begin ? vertices[1] : vertices[n - 1];
        const double innerX = begin ? vertices[2] : vertices[n - 4];
        const double innerY = begin ? vertices[3] : vertices[n - 3];
        tavlo::TavloShape& host = *candidate.TavloShape();
        const auto [width, height] = GetShapeSize(host);
        // The middles of the host's left and right sides, taken in its own coordinates and then
        // converted, so a rotated host is measured along its own axis. A host 2 wide and 1 high
        // gives (0, 0.5) and (2, 0.5) before conversion.
        const tavlo::Point left = host.ToPage(tavlo::Point{0, height / 2});
        const tavlo::Point right = host.ToPage(tavlo::Point{width, height / 2});
        if (PointsCollinear(endX, endY, innerX, innerY, left.x, left.y, right.x, right.y)) {
          probe.reverse = true;
          // Of the two sides, the one farther from the inner vertex becomes the new end, so the
          // line runs on across the host instead of stopping at its near side.
          const tavlo::Point target = FartherPoint({innerX, innerY}, left, right);
          probe.targetX = target.x;
          probe.targetY = target.y;
        }
      }
    }
    // A reversal counts as a refusal here: the pipeline must not become the child of a shape that
    // is about to become its own child.
    accepted = !probe.reverse;
  }
  if (!accepted) ResetEndPoint(endCode, probe);
  return accepted;
}

// With reverse set, the end goes to the probe's target; otherwise it is written back to its
// present coordinates, which matters only for a glued end.
void PipelineEnds::ResetEndPoint(std::int16_t endCode, const EndProbe& probe) {
  tavlo::TavloShape& shape = *pipeline_.Shape();
  double x = probe.targetX, y = probe.targetY;
  if (!probe.reverse) {
    const auto [begin, end] = GetLineEnds(shape);
    x = endCode == kPipelineBegin ? begin.x : end.x;
    y = endCode == kPipelineBegin ? begin.y : end.y;
  }
  const auto move = [&] {
    if (endCode == kPipelineBegin)
      SetLineBegin(shape, x, y);
    else
      SetLineEnd(shape, x, y);
  };
  bool glued = false;
  const auto connects = shape.Connections();
  // The first connection of this end is enough: the end is set once, and the connections are not
  // walked any further after it.
  for (std::int32_t i = 1; i <= connects->Count() && !glued; ++i) {
    if (connects->Item(i)->OwnPart() != endCode) continue;
    move();
    glued = true;
  }
  // A refused candidate leaves a glued end re-set where it is, an unglued one untouched.
  if (!probe.reverse) return;
  // Reached only for a reversal. An end without a connection has not been moved yet, and the
  // vertices must be read again in either case because the end now lies elsewhere.
  if (!glued) move();
  pipeline_.GetShapeVertices();
}

// Both parts must match: a connection of the other end, or one to a single part of the target,
// does not count.
bool PipelineEnds::IsEndGluedToShape(std::int16_t endCode) {
  const auto connects = pipeline_.Shape()->Connections();
  for (std::int32_t i = 1; i <= connects->Count(); ++i) {
    const auto connect = connects->Item(i);
    if (connect->OwnPart() == endCode && connect->TargetPart() == kGluedToWholeShape) return true;
  }
  return false;
}

// The roles are swapped against the ordinary case: the pipeline's shape is passed as the parent
// and the found shape as the child, attached by its begin.
void PipelineEnds::ReverseAssociation(const std::shared_ptr<CPIDShape>& shape) {
  SheetryContext& context = Context();
  const auto owner = OwnerOf(pipeline_);
  context.LogItem(corva::KSLogTypeWaypoint, "Reverse Association of Pipeline",
                  "Shape: " + pipeline_.Shape()->Name() + "\r\nPIDShape: " + owner->ID());
  bool cancel = false;
  (void)context.Associations().MakeAssociation(owner, shape, true, kPipelineBegin, cancel);
}

// ---- the cases

void PipelineEnds::KeepOffset(std::int16_t movedEnd, const std::string& offsetID) {
  SheetryContext& context = Context();
  const std::int16_t offsetEnd = movedEnd == kPipelineBegin ? kPipelineEnd : kPipelineBegin;
  // An end glued to a whole shape is left alone; only a free end or one glued to a single part is
  // placed by its offset.
  if (IsEndGluedToShape(offsetEnd)) return;
  CAssociations& associations = context.Associations();
  const auto owner = OwnerOf(pipeline_);
  // The moved end's association may have just been made anew: its point
  // belongs to the new parent's line, so that is the one to measure from.
  const CAssociationPtr reference =
      associations.Item(owner->Slot(movedEnd == kPipelineBegin ? kBeginKey : kEndKey));
  // The angle stays 0 unless the reference is attached to a parent line, so the stored offset
  // direction is relative to the parent's segment in the first branch and to the page in the
  // second.
  double rx = 0, ry = 0, angle = 0;
  if (reference->AttachStyle == 0) {
    const auto& line = context.Shapes().ItemFromID(reference->ParentID)->Pipeline();
    if (!line)
      ole::Raise(ole::rt::kObjectNotSet, "CPipeline::AutoAssociate",
                 "The parent " + reference->ParentID + " is no pipeline.");
    const PointAndAngle place = line->AttachmentPoint(reference->PointID);
    rx = place.point.x, ry = place.point.y;
    angle = place.angle;
  } else {
    const auto [begin, end] = GetLineEnds(*pipeline_.Shape());
    rx = movedEnd == kPipelineBegin ? begin.x : end.x;
    ry = movedEnd == kPipelineBegin ? begin.y : end.y;
  }
  // The offset association must still exist here, which is why the caller drops or renews it only
  // afterwards. With the reference at (5, 3), a segment angle of 90, a distance of 2 and a
  // direction of 0, the end goes to (5, 5).
  const CAssociationPtr offset = associations.Item(offsetID);
  const tavlo::Point d = PolarToVector(offset->OffsetR, offset->OffsetO + angle);
  if (offsetEnd == kPipelineBegin)
    SetLineBegin(*pipeline_.Shape(), rx + d.x, ry + d.y);
  else
    SetLineEnd(*pipeline_.Shape(), rx + d.x, ry + d.y);
  pipeline_.GetShapeVertices();
}

// Picks the case by the two slots as they were on entry: none filled, one filled, one end offset,
// or both attached. Index 0 is the begin and 1 the end in all the arrays. The probes are written
// into the caller's objects, so their reversal flags survive a raise from here.
void PipelineEnds::AssociateEnds(bool beginMoved, bool endMoved, double bx, double by, double ex,
                              double ey, EndProbe& atBegin, EndProbe& atEnd) {
  SheetryContext& context = Context();
  CAssociations& associations = context.Associations();
  const auto owner = OwnerOf(pipeline_);
  const std::int16_t codes[2] = {kPipelineBegin, kPipelineEnd};
  const double px[2] = {bx, ex}, py[2] = {by, ey};
  const bool moved[2] = {beginMoved, endMoved};
  EndProbe* probes[2] = {&atBegin, &atEnd};

  // Each probe and each change is a step of its own: one that fails is
  // shown and the case goes on (a probe that fails found nothing).
  const auto probe = [&](int e) -> EndProbe& {
    *probes[e] = EndProbe{};
    Step(context, [&] { *probes[e] = FindEndParent(px[e], py[e], codes[e]); });
    return *probes[e];
  };
  const auto make = [&](const std::shared_ptr<CPIDShape>& parent, int e, bool snapped) {
    Step(context, [&] {
      bool cancel = false;
      (void)associations.MakeAssociation(parent, owner, snapped, codes[e], cancel);
    });
  };
  const auto attach = [&](const std::shared_ptr<CPIDShape>& parent, int e) { make(parent, e, true); };
  const auto offset = [&](const std::shared_ptr<CPIDShape>& parent, int e) { make(parent, e, false); };
  const auto refresh = [&](const CAssociationPtr& a) {
    Step(context, [&] { RequestAssociationUpdate(context, a->ID(), false); });
  };
  const auto drop = [&](const CAssociationPtr& a) { Step(context, [&] { associations.RemoveAssociation(a->ID()); }); };
  // Compares model IDs and needs a candidate, so it is used only after a probe was accepted.
  const auto same = [](const EndProbe& p, const CAssociationPtr& a) { return p.candidate->ID() == a->ParentID; };
  const auto parentSelected = [&](const CAssociationPtr& a) { return IsSelectedByID(context, a->ParentID); };
  // The end keeps its parent (measured again) or gets the one found.
  const auto keepOrReplace = [&](const EndProbe& p, const CAssociationPtr& a, int e) {
    if (same(p, a)) {
      refresh(a);
    } else {
      drop(a);
      attach(p.candidate, e);
    }
  };

  const std::string b = owner->Slot(kBeginKey);
  const std::string e = owner->Slot(kEndKey);

  if (b == kNone && e == kNone) {
    // No association: an end found on a shape is attached, the other offset from it.
    if (beginMoved && probe(0).accepted) {
      attach(atBegin.candidate, 0);
      if (endMoved && probe(1).accepted)
        attach(atEnd.candidate, 1);
      else
        offset(atBegin.candidate, 1);
    } else if (endMoved && probe(1).accepted) {
      attach(atEnd.candidate, 1);
      offset(atEnd.candidate, 0);
    }
    return;
  }
  // One filled slot without the other breaks the pairing rule. The raise ends the case, and
  // AutoAssociate shows it.
  if (b == kNone || e == kNone) {
    context.LogItem(corva::KSLogTypeError, "Single Parent Association for pipeline",
                    "CPipeline:AutoAssociate\r\nShape: " + owner->Name());
    RaiseSheetryError(str::kSingleParentInPipeline, "CPipeline::AutoAssociate");
  }
  const CAssociationPtr a[2] = {associations.Item(b), associations.Item(e)};

  // A distance above 0 marks the offset end. With distances 1.5 and 2, o is 0 and the test below
  // raises, since at least one end must be attached.
  if (a[0]->OffsetR > 0 || a[1]->OffsetR > 0) {
    // One end offset (o), the other attached (m).
    const int o = a[0]->OffsetR > 0 ? 0 : 1;
    const int m = 1 - o;
    if (o == 0 && a[1]->OffsetR != 0) RaiseSheetryError(str::kBothEndsOffset, "CPipeline::AutoAssociate");
    if (parentSelected(a[m])) return;  // the parent moves with the pipeline
    if (moved[m]) {
      if (probe(m).accepted) {
        const EndProbe& pm = *probes[m];
        const bool changed = !same(pm, a[m]);
        // The moved end is settled first, because KeepOffset measures from whatever association
        // its slot then holds.
        keepOrReplace(pm, a[m], m);
        Step(context, [&] { KeepOffset(codes[m], a[o]->ID()); });
        // The offset end is looked at where it was before it was moved.
        if (probe(o).accepted) {
          drop(a[o]);
          attach(probes[o]->candidate, o);
        } else if (!changed) {
          // The parent is the same, so the offset only needs measuring again; with a new parent it
          // is made anew from that one.
          refresh(a[o]);
        } else {
          drop(a[o]);
          offset(pm.candidate, o);
        }
      } else {
        // The attached end has left its parent, so neither association has anything to measure
        // from. If the offset end also moved and lies on a shape, the roles change over; otherwise
        // the pipeline is left free.
        drop(a[0]);
        drop(a[1]);
        if (moved[o] && probe(o).accepted) {
          attach(probes[o]->candidate, o);
          offset(probes[o]->candidate, m);
        }
      }
    } else if (probe(o).accepted) {
      drop(a[o]);
      attach(probes[o]->candidate, o);
    } else {
      refresh(a[o]);
    }
    return;
  }

  // Both ends attached.
  if (beginMoved) {
    if (parentSelected(a[0])) return;
    if (probe(0).accepted) {
      keepOrReplace(atBegin, a[0], 0);
      if (endMoved) {
        if (probe(1).accepted) {
          keepOrReplace(atEnd, a[1], 1);
        } else {
          drop(a[1]);
          offset(atBegin.candidate, 1);
        }
      }
    } else {
      // The begin lost its parent. It can live on only as an offset from the end's parent, so if
      // the end moved and found nothing either, both associations go.
      drop(a[0]);
      if (endMoved) {
        if (probe(1).accepted) {
          keepOrReplace(atEnd, a[1], 1);
          offset(atEnd.candidate, 0);
        } else {
          drop(a[1]);
        }
      } else {
        // The end was not probed in this branch, so its parent comes from its association and not
        // from atEnd.
        offset(context.Shapes().ItemFromID(a[1]->ParentID), 0);
      }
    }
    return;
  }
  if (parentSelected(a[1])) return;
  if (probe(1).accepted) {
    keepOrReplace(atEnd, a[1], 1);
  } else {
    drop(a[1]);
    offset(context.Shapes().ItemFromID(a[0]->ParentID), 1);
  }
}

// The probes are declared outside the first step so that a reversal found before a failure is
// still carried out. An added shape counts as moved at both ends, whatever was recorded.
void PipelineEnds::AutoAssociate(bool shapeAdded) {
  SheetryContext& context = Context();
  // One step at a time: a failing step is shown and the next one runs.
  const auto step = [&context](const auto& body) { Step(context, body); };
  EndProbe atBegin, atEnd;
  step([&] {
    const auto [begin, end] = GetLineEnds(*pipeline_.Shape());
    const double bx = begin.x, by = begin.y, ex = end.x, ey = end.y;
    // Exact comparisons with the ends the last reading of the vertices recorded.
    const tavlo::Point lastBegin = pipeline_.LastBegin(), lastEnd = pipeline_.LastEnd();
    const bool beginMoved = bx != lastBegin.x || by != lastBegin.y || shapeAdded;
    const bool endMoved = ex != lastEnd.x || ey != lastEnd.y || shapeAdded;
    if (beginMoved || endMoved) AssociateEnds(beginMoved, endMoved, bx, by, ex, ey, atBegin, atEnd);
  });
  if (atBegin.reverse) step([&] { ReverseAssociation(atBegin.candidate); });
  if (atEnd.reverse) step([&] { ReverseAssociation(atEnd.candidate); });
}

// ---- the connector's handle and end segments

void PipelineEnds::InitializeControlHandle() {
  // For a begin at (1, 1) and an end at (5, 1) the direction is 0, so the handle goes to about
  // (1.21, 1.21) on the page. It is then converted, because the formulas take the shape's own
  // coordinates.
  const tavlo::Point lastBegin = pipeline_.LastBegin(), lastEnd = pipeline_.LastEnd();
  const double direction = VectorToPolar(lastEnd.x - lastBegin.x, lastEnd.y - lastBegin.y).angle;
  const tavlo::Point o = PolarToVector(0.3, direction + 45);
  const tavlo::Point local = pipeline_.Shape()->FromPage(tavlo::Point{lastBegin.x + o.x, lastBegin.y + o.y});
  // Formula text needs the same decimal sign under every user locale, hence the invariant format.
  const auto number = [](double value) { return ole::FormatNumber(value, ole::Locale::Invariant()); };
  SetControlHandleFormulas(*pipeline_.Shape(), kControlRow, number(local.x), number(local.y));
}

void PipelineEnds::UpdatePerpendiculars(double parentAngle, std::int16_t pipelineEnd) {
  const auto& segments = pipeline_.Segments();
  const auto count = static_cast<std::int32_t>(segments.size());
  // One segment has no corner to turn; from two on, the rows b to b + 2 exist at either end.
  if (count < 2) return;
  const bool begin = pipelineEnd == kPipelineBegin;
  const double angle = (begin ? segments.front() : segments.back())->Angle();
  // The row before the corner. With four segments the end works on rows 3, 4 and 5 and the begin
  // on 1, 2 and 3, so the corner is row 4 or row 2.
  const std::int32_t b = begin ? 1 : count - 1;
  // Exact equality is meant: 90 against 270 or 90 goes on, while 90 against 0 already leaves at a
  // right angle and returns.
  if (std::fabs(parentAngle - angle) != 180 && parentAngle != angle) return;
  tavlo::TavloShape& shape = *pipeline_.Shape();
  for (std::int32_t cell = 0; cell <= 1; ++cell) {
    // Formula texts are compared, not values. For the points (0, 0), (4, 0), (4, 3) the corner's x
    // differs from the first and becomes 0, and its y equals the first and becomes 3. The corner
    // is then (0, 3), and the first segment runs upright instead of level.
    const std::string first = shape.CellAt(kGeometry, b, cell)->Formula();
    const auto corner = shape.CellAt(kGeometry, b + 1, cell);
    const std::string third = shape.CellAt(kGeometry, b + 2, cell)->Formula();
    // The corner takes the coordinate it does not share with its neighbour yet.
    corner->SetFormula(corner->Formula() != first ? first : third);
  }
  pipeline_.GetShapeVertices();
}

}  // namespace sheetry
