// CPIDShape, its attachment and position: which parent a shape belongs to
// after it was added, moved or had its association control handle dragged,
// and where a child goes when its parent moved. The association records,
// their geometry and host rows are CAssociations'; these members choose
// between keeping, measuring again, removing and making associations, and
// move the shapes.
#include <cmath>

#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShape.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

constexpr const char* kBegin = "Begin";
constexpr const char* kEnd = "End";
constexpr const char* kNone = "0";

}  // namespace

void CPIDShape::ResetControlHandle() {
  try {
    SetControlHandleFormulas(*TavloShape(), AssocRow(), "=LocPinX", "=LocPinY");
  } catch (const std::exception&) {
    // A shape without the handle row has no handle to reset.
  }
}

void CPIDShape::AutoAssociate(bool shapeAdded) {
  SheetryContext& context = Context();
  if (behavior_ == ledgery::pidBehavPipeline) {
    if (pipeline_) pipeline_->AutoAssociate(shapeAdded);
    return;
  }
  const std::string begin = Slot(kBegin);
  CAssociations& associations = context.Associations();
  const auto self = std::static_pointer_cast<CPIDShape>(shared_from_this());
  if (behavior_ == ledgery::pidBehavSnapped) {
    const bool parentSelected =
        begin != kNone && IsSelectedByID(context, associations.Item(begin)->ParentID);
    if (!parentSelected) {
      const CPIDShapePtr found = KSSpatialSearch(context, TavloShape(), 0, 0, false, false);
      bool refused = false;
      if (begin == kNone) {
        if (found) (void)associations.MakeAssociation(found, self, true, kPipelineBegin, refused);
      } else if (associations.Item(begin)->OffsetR > 0) {
        // At an offset: empty page keeps the parent, any shape takes its place.
        if (!found) {
          RequestAssociationUpdate(context, begin, false);
        } else {
          associations.RemoveAssociation(begin);
          (void)associations.MakeAssociation(found, self, true, kPipelineBegin, refused);
        }
      } else if (!found) {
        associations.RemoveAssociation(begin);
      } else if (found->ID() == associations.Item(begin)->ParentID) {
        RequestAssociationUpdate(context, begin, false);
      } else {
        associations.RemoveAssociation(begin);
        (void)associations.MakeAssociation(found, self, true, kPipelineBegin, refused);
      }
    }
  } else if (behavior_ == ledgery::pidBehavParent || behavior_ == ledgery::pidBehavOffset) {
    // Moving such a shape never gives it a new parent; the geometry is measured again.
    if (begin != kNone && !IsSelectedByID(context, associations.Item(begin)->ParentID))
      RequestAssociationUpdate(context, begin, false);
  }
  if (Slot(kBegin) == kNone) ResetControlHandle();
}

void CPIDShape::ManualAssociate() {
  SheetryContext& context = Context();
  CAssociations& associations = context.Associations();
  const auto self = std::static_pointer_cast<CPIDShape>(shared_from_this());
  const std::string begin = Slot(kBegin);
  const std::int32_t status = GetUserRowValue(*TavloShape(), AssocStatusRow());
  // Status 2 glues the handle back to the present parent; a shape without
  // one has nothing to be glued back to, and its drag is taken as any other.
  if (status == 2 && begin != kNone) {
    std::int16_t row = -1;
    associations.GlueControlHandle(*context.Shapes().ItemFromID(associations.Item(begin)->ParentID),
                                   *this, 2, row);
    return;
  }
  if (begin != kNone && IsSelectedByID(context, associations.Item(begin)->ParentID)) return;

  const tavlo::Point handle = TavloShape()->ToPage(GetControlHandle(*TavloShape(), AssocRow()));
  const CPIDShapePtr found = KSSpatialSearch(context, TavloShape(), handle.x, handle.y, true, false);

  bool refused = false;
  if (begin != kNone) {
    const std::string parentID = associations.Item(begin)->ParentID;
    if (!found) {
      associations.RemoveAssociation(begin);
    } else if (found->ID() == parentID) {
      std::int16_t row = -1;
      associations.GlueControlHandle(*found, *this, status, row);
    } else {
      associations.RemoveAssociation(begin);
      (void)associations.MakeAssociation(found, self, false, kPipelineBegin, refused);
    }
  } else if (!found) {
    refused = true;
  } else {
    (void)associations.MakeAssociation(found, self, false, kPipelineBegin, refused);
  }
  if (refused) {
    ResetControlHandle();
    context.LogItem(corva::KSLogTypeWaypoint, "Nothing found to associate with.", id_);
  }
}

void CPIDShape::QueueChildPositions() {
  SheetryContext& context = Context();
  for (const ole::Variant& id : childAssociations_) {
    const CPIDShapePtr child =
        context.Shapes().ItemFromID(context.Associations().Item(id.ToText())->ChildID);
    QueueShapeCommand(context, corva::KSCmd_UpdateShapePosition, child);
  }
}

void CPIDShape::UpdatePosition() {
  if (behavior_ == ledgery::pidBehavPipeline) {
    UpdatePipelinePosition();
  } else {
    const std::string begin = Slot(kBegin);
    if (begin != kNone) {
      const auto [place, angle] = GetAttachmentPoint(begin);
      const double x = place.x, y = place.y;
      const CAssociationPtr association = Context().Associations().Item(begin);
      tavlo::Point d;
      if (association->OffsetR > 0)
        d = PolarToVector(association->OffsetR, association->OffsetO + angle);
      SetPinAndAngle(*TavloShape(), x + d.x, y + d.y, association->RelativeAngle + angle);
    }
    QueueChildPositions();
  }
  // The groups holding the shape take in its new place, innermost first.
  for (auto container = TavloShape()->Parent(); container && container->Number() != 0;
       container = container->Parent())
    container->UpdateGroupExtent();
}

void CPIDShape::UpdatePipelinePosition() {
  SheetryContext& context = Context();
  tavlo::TavloShape& shape = *TavloShape();
  const auto [begin, end] = GetLineEnds(shape);
  const tavlo::Point ends[2] = {begin, end};
  bool kept[2] = {false, false};
  double referenceAngle[2] = {0, 0};
  const char* keys[2] = {kBegin, kEnd};
  for (int e = 0; e < 2; ++e) {
    const std::string id = Slot(keys[e]);
    if (id == kNone) continue;
    const auto [place, angle] = GetAttachmentPoint(id);
    const double x = place.x, y = place.y;
    const CAssociationPtr association = context.Associations().Item(id);
    if (association->OffsetR > 0) {
      const tavlo::Point d = PolarToVector(association->OffsetR, association->OffsetO + angle);
      const double tx = x + d.x, ty = y + d.y;
      if (std::fabs(ends[e].x - tx) > kTolerance || std::fabs(ends[e].y - ty) > kTolerance) {
        if (e == 0)
          SetLineBegin(shape, tx, ty);
        else
          SetLineEnd(shape, tx, ty);
      }
    } else if (context.Shapes().ItemFromID(association->ParentID)->Behavior() ==
               ledgery::pidBehavPipeline) {
      // A glued end the host moved already; on a parent pipeline its end
      // segment may have to be turned to meet that pipeline.
      kept[e] = true;
      referenceAngle[e] = angle;
    }
  }
  pipeline_->GetShapeVertices();
  if (kept[0]) pipeline_->UpdatePerpendiculars(referenceAngle[0], kPipelineBegin);
  if (kept[1]) pipeline_->UpdatePerpendiculars(referenceAngle[1], kPipelineEnd);
  UpdateChildConnectionPoints();
  QueueChildPositions();
}

void CPIDShape::UpdateChildConnectionPoints() {
  SheetryContext& context = Context();
  tavlo::TavloShape& shape = *TavloShape();
  for (const ole::Variant& id : childAssociations_) {
    // A child that fails is skipped; the others still follow.
    try {
      const CAssociationPtr association = context.Associations().Item(id.ToText());
      const CPIDShapePtr child = context.Shapes().ItemFromID(association->ChildID);
      const bool pipelineChild = child->Behavior() == ledgery::pidBehavPipeline;
      if (pipelineChild && association->OffsetR != 0) continue;
      std::string suffix = "Assoc";
      if (pipelineChild) suffix = child->Slot(kBegin) == association->ID() ? "BeginX" : "EndX";
      const std::int16_t row = ole::Variant(shape.RowOfCell(
          "Connections.PID" + std::to_string(child->ShapeID()) + suffix)).ToInt16();
      if (association->PointID == kNone) continue;
      const tavlo::Point place = pipeline_->AttachmentPoint(association->PointID).point;
      SetConnectionPointFormulas(shape, row, place.x, place.y, false);
    } catch (const std::exception&) {
      // A child without its connection row keeps its place; the next child follows.
    }
  }
}

PointAndAngle CPIDShape::GetAttachmentPoint(const std::string& associationID) {
  SheetryContext& context = Context();
  const CAssociationPtr association = context.Associations().Item(associationID);
  const CPIDShapePtr parent = context.Shapes().ItemFromID(association->ParentID);
  const CPIDShapePtr child = context.Shapes().ItemFromID(association->ChildID);
  switch (association->AttachStyle) {
    case 1:
      return GetPinAndAngle(*parent->TavloShape());
    case 2: {
      PointAndAngle place = GetPinAndAngle(*parent->TavloShape());
      // An end attached without offset refers to its own place, an end with
      // an offset to the connector's other end.
      const auto [lineBegin, lineEnd] = GetLineEnds(*child->TavloShape());
      const bool begin = association->ParentKey == kBegin;
      const bool useBegin = (begin && association->OffsetR == 0) || (!begin && association->OffsetR > 0);
      place.point = useBegin ? lineBegin : lineEnd;
      return place;
    }
    case 0: {
      std::string point = association->PointID;
      if (association->OffsetR != 0 && point == kNone) {
        const std::string other =
            child->Slot(association->ParentKey == kBegin ? kEnd : kBegin);
        point = context.Associations().Item(other)->PointID;
      }
      const auto& line = parent->Pipeline();
      if (!line)
        ole::Raise(ole::rt::kObjectNotSet, "CPIDShape::GetAttachmentPoint",
                   "The parent " + parent->ID() + " is no pipeline.");
      return line->AttachmentPoint(point);
    }
    default:
      return {};
  }
}

}  // namespace sheetry
