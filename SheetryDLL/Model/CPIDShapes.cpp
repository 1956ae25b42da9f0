#include "SheetryDLL/Model/CPIDShapes.h"

#include <algorithm>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDependencyList.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

constexpr const char* kBegin = "Begin";
constexpr const char* kEnd = "End";
constexpr const char* kNone = "0";

std::vector<std::string> IDsOf(const ole::Collection& associations) {
  std::vector<std::string> ids;
  for (const ole::Variant& id : associations) ids.push_back(id.ToText());
  return ids;
}

// Only model shapes are ever added, so the downcast is safe.
CPIDShapePtr ShapeOf(const ole::Variant& item) {
  return std::static_pointer_cast<CPIDShape>(item.ToObject());
}

}  // namespace

std::int16_t CPIDShapes::Count() const {
  if (shapes_.Count() > 32767) ole::Raise(ole::rt::kOverflow, "CPIDShapes::Count");
  return static_cast<std::int16_t>(shapes_.Count());
}

CPIDShapePtr CPIDShapes::Item(const ole::Variant& index) const {
  if (index.IsString()) return ItemFromID(*index.StringIf());
  const std::int32_t position = index.ToInt32();
  if (position < 1 || position > shapes_.Count())
    RaiseSheetryError(str::kComponentNotInModel, "CPIDShapes::Item", std::to_string(position));
  return ShapeOf(shapes_.Item(position));
}

CPIDShapePtr CPIDShapes::ItemFromID(std::string_view id) const {
  const ole::Variant* found = shapes_.Find(id);
  if (!found) RaiseSheetryError(str::kComponentNotInModel, "CPIDShapes::ItemFromID", id);
  return ShapeOf(*found);
}

CPIDShapePtr CPIDShapes::ItemfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShapes::ItemfromShape", "No host shape was given.");
  const std::string& guid = shape->GuidText();  // a shape without GUID is not given one here
  const ole::Variant* id = guid.empty() ? nullptr : guids_.Find(guid);
  if (!id) RaiseSheetryError(str::kShapeNotInModel, "CPIDShapes::ItemfromShape", shape->Name());
  return ItemFromID(id->ToText());
}

CPIDShapePtr CPIDShapes::ItemfromGUID(std::string_view guid) const {
  const ole::Variant* id = guids_.Find(guid);
  if (!id) RaiseSheetryError(str::kShapeNotInModel, "CPIDShapes::ItemfromGUID", guid);
  return ItemFromID(id->ToText());
}

std::string CPIDShapes::IDfromGUID(std::string_view guid) const {
  const ole::Variant* id = guids_.Find(guid);
  return id ? id->ToText() : std::string();
}

std::string CPIDShapes::IDfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const {
  if (!shape || shape->GuidText().empty()) return {};
  return IDfromGUID(shape->GuidText());
}

std::string CPIDShapes::AddPIDShape(const std::shared_ptr<tavlo::TavloShape>& shape,
                                    ledgery::CShapeParser& parser, bool startup) {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShapes::AddPIDShape", "No host shape was given.");
  const std::string guid = shape->Guid(true);
  SheetryContext& context = Context();
  const auto bind = [&](CPIDShape& model) {
    try {
      model.InitializeShape(shape, parser, startup);
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, "Error binding shape in AddPIDShape",
                      DescriptionOf(e) + "\r\nCPIDShapes::AddPIDShape");
    }
  };
  if (const ole::Variant* id = guids_.Find(guid)) {
    // The same shape coming back: the model shape it had is bound to it again.
    context.LogItem(corva::KSLogTypeWaypoint, "Duplicate shape in AddPIDShape",
                    "CPIDShapes::AddPIDShape");
    const CPIDShapePtr model = ItemFromID(id->ToText());
    model->SetStatusDuplicateExists(true);
    // Back on a page before its queued deletion ran (a shape replaced in
    // place that took over the GUID): that deletion is called off.
    model->SetStatusDeleteMe(false);
    bind(*model);
    model->SetStatusInitialize(false);
    return model->ID();
  }
  const std::string id = NewShapeID();
  auto model = std::make_shared<CPIDShape>(context_);
  model->SetID(id);
  model->SetGUID(guid);
  model->SetStatusDuplicateExists(false);
  bind(*model);
  model->SetStatusInitialize(!startup);
  guids_.Add(ole::Variant(id), guid);
  shapes_.Add(ole::Variant(model), id);
  return id;
}

void CPIDShapes::Remove(std::string_view id) {
  const CPIDShapePtr model = ItemFromID(id);
  if (guids_.Contains(model->GUID())) guids_.Remove(ole::Variant(model->GUID()));
  shapes_.Remove(ole::Variant(std::string(id)));
}

void CPIDShapes::Clear() {
  shapes_.Clear();
  guids_.Clear();
}

std::string CPIDShapes::NewShapeID() {
  return NextModelID("PID", counter_, "CPIDShapes::NewShapeID");
}

void CPIDShapes::RefreshShapeReference(std::string_view guid) {
  try {
    ItemfromGUID(guid)->RefreshShapeReference();
  } catch (const std::exception& e) {
    Context().LogItem(corva::KSLogTypeError, "Error in RefreshShapeReference", DescriptionOf(e));
  }
}

// ---- moves

void CPIDShapes::PIDShapeMoved(const std::shared_ptr<tavlo::TavloShape>& shape) {
  const std::string id = ItemfromShape(shape)->ID();
  if (std::find(moveList_.begin(), moveList_.end(), id) == moveList_.end()) moveList_.push_back(id);
  // However many moves come before the next idle moment, they make one flush.
  auto data = std::make_shared<corva::ICommandData>();
  data->SetComparisonID("1");
  Context().CommandHandler().DoCommand(corva::KSCmd_DoAllShapeMoved, data, corva::KS_QueueIt);
}

void CPIDShapes::DoAllShapeMoved() {
  SheetryContext& context = Context();
  std::vector<std::string> moved;
  moved.swap(moveList_);
  try {
    std::vector<std::string> ordered;
    if (moved.size() == 1) {
      ordered = moved;
    } else if (!CDependencyList(context_).GetDependencyList(moved, ordered)) {
      context.LogItem(corva::KSLogTypeError, "Error flushing Move List",
                      "The moved shapes could not be put in order.");
      return;
    }
    for (const std::string& id : ordered) AssociateAfterMove(ItemFromID(id));
  } catch (const std::exception& e) {
    context.LogItem(corva::KSLogTypeError, "Error flushing Move List", DescriptionOf(e));
  }
}

void CPIDShapes::AssociateAfterMove(const CPIDShapePtr& shape) {
  SheetryContext& context = Context();
  // A shape the system moved only because its parent moved keeps its
  // associations and follows.
  if (IsSelected(context, shape->GUID()) || IsParentSelected(context, shape->GUID()))
    shape->AutoAssociate(false);
  QueueShapeCommand(context, corva::KSCmd_UpdateShapePosition, shape);
}

void CPIDShapes::PIDShapeCHMoved(const std::shared_ptr<tavlo::TavloShape>& shape) {
  ItemfromShape(shape)->ManualAssociate();
}

// ---- deletion

void CPIDShapes::Attempt(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Context().LogItem(corva::KSLogTypeError, what, DescriptionOf(e) + "\r\nCPIDShapes::DeleteShape");
  }
}

void CPIDShapes::DeleteShape(const CPIDShapePtr& shape, bool deleteChildren) {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShapes::DeleteShape", "No model shape was given.");
  CAssociations& associations = Context().Associations();
  const std::vector<std::string> children = IDsOf(shape->ChildAssociations());
  for (auto id = children.rbegin(); id != children.rend(); ++id) {
    if (deleteChildren)
      Attempt("Error deleting child shape", [&] { ReleaseChild(*shape, *id); });
    else
      Attempt("Error detaching child shape", [&] { DetachChild(*shape, *id); });
  }
  for (const char* key : {kBegin, kEnd}) {
    const std::string id = shape->Slot(key);
    if (id == kNone) continue;
    // An association with a parent that came back is the parent's to handle.
    Attempt("Error removing parent association", [&] {
      if (!ItemFromID(associations.Item(id)->ParentID)->StatusDuplicateExists())
        associations.RemoveAssociation(id);
    });
  }
  if (shape->StatusDuplicateExists()) return;  // it came back and keeps its record
  shape->RemoveFromDatabase();
  Remove(shape->ID());
}

void CPIDShapes::DetachChild(const CPIDShape& parent, const std::string& associationID) {
  CAssociations& associations = Context().Associations();
  const CPIDShapePtr child = ItemFromID(associations.Item(associationID)->ChildID);
  if (child->StatusDuplicateExists()) return;  // it came back to the drawing
  if (child->Behavior() != ledgery::pidBehavPipeline) {
    associations.RemoveAssociation(associationID);
    return;
  }
  // A pipeline's freed end is offset from the parent of its other end,
  // unless that parent is this one or either is going too.
  const std::pair<const char*, const char*> ends[] = {{kBegin, kEnd}, {kEnd, kBegin}};
  for (const auto& [freed, other] : ends) {
    if (child->Slot(freed) != associationID) continue;
    associations.RemoveAssociation(associationID);
    const std::string otherID = child->Slot(other);
    if (otherID == kNone) continue;
    const CPIDShapePtr holder = ItemFromID(associations.Item(otherID)->ParentID);
    if (holder->ID() == parent.ID() || child->StatusDeleteMe() || holder->StatusDeleteMe()) continue;
    bool cancel = false;
    (void)associations.MakeAssociation(holder, child, false,
                                       freed == kBegin ? kPipelineBegin : kPipelineEnd, cancel);
  }
}

void CPIDShapes::MarkForDeletion(const CPIDShapePtr& child) {
  SheetryContext& context = Context();
  // The mark lets go of the host shape, which is still on the page: its
  // deletion is queued now, to run after the child's own.
  const std::shared_ptr<tavlo::TavloShape> host = child->HasTavloShape() ? child->TavloShape() : nullptr;
  child->SetStatusDeleteMe(true);
  QueueShapeCommand(context, corva::KSCmd_DeleteChildShape, child);
  if (host) QueueDeleteHostShape(context, host);
}

void CPIDShapes::ReleaseChild(const CPIDShape& parent, const std::string& associationID) {
  CAssociations& associations = Context().Associations();
  const CPIDShapePtr child = ItemFromID(associations.Item(associationID)->ChildID);
  if (!child->StatusDeleteMe()) MarkForDeletion(child);
  if (child->Behavior() == ledgery::pidBehavPipeline && !child->SameParent())
    DetachChild(parent, associationID);
  else
    associations.RemoveAssociation(associationID);
}

void CPIDShapes::DeleteChild(const CPIDShapePtr& child) {
  if (!child)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShapes::DeleteChild", "No model shape was given.");
  CAssociations& associations = Context().Associations();
  // Each grandchild once: one whose association stays (a duplicate that
  // DetachChild leaves alone) does not hold the deletion up.
  for (const std::string& id : IDsOf(child->ChildAssociations()))
    Attempt("Error deleting child shape", [&] { ReleaseChild(*child, id); });
  for (const char* key : {kBegin, kEnd}) {
    const std::string id = child->Slot(key);
    if (id != kNone) Attempt("Error removing parent association", [&] { associations.RemoveAssociation(id); });
  }
  child->RemoveFromDatabase();
  Remove(child->ID());
}

}  // namespace sheetry
