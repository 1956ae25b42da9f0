#include "SheetryDLL/Model/CPIDShapes.h"

#include <algorithm>
#include <string>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "SheetryDLL/Model/CAssociation.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDependencyList.h"
#include "SheetryDLL/Model/CSelectionMap.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloCell.h"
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



struct EndKey {
  const char* key;
  const char* cell;
  std::int16_t code;
};
constexpr EndKey kEnds[] = {{"Begin", "BeginX", kPipelineBegin}, {"End", "EndX", kPipelineEnd}};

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

void CPIDShapes::UpdateSelectionStatus() {
  SheetryContext& context = Context();
  for (const std::string& guid : marked_) {
    const std::string id = IDfromGUID(guid);
    if (id.empty()) continue;
    const CPIDShapePtr shape = ItemFromID(id);
    if (shape->HasTavloShape()) SetUserRowFlag(*shape->TavloShape(), shape->SelectionStatusRow(), false);
  }
  marked_.clear();
  const corva::CDocWindowPtr window = context.AppContext().ActiveDocWindow();
  if (!window || window->KSSelectionCount() <= 0) return;
  const ole::SafeArray guids = window->KSGUIDList();
  if (!guids.IsAllocated()) return;
  for (std::int32_t i = 0; i < guids.Count(1); ++i) {
    const std::string guid = guids.At(guids.LBound(1) + i).ToText();
    const std::string id = IDfromGUID(guid);
    if (id.empty()) continue;
    const CPIDShapePtr shape = ItemFromID(id);
    SetUserRowFlag(*shape->TavloShape(), shape->SelectionStatusRow(), true);
    marked_.push_back(guid);
  }
}

// ---- drops and pastes: the associations among the shapes that arrived
// together re-made from the selection map, and each arrived shape
// associated with what it lies on.
void CPIDShapes::PIDSelectionAdded(const CSelectionMap& map) {
  SheetryContext& context = Context();
  CAssociations& associations = context.Associations();
  const auto attempt = [&](const std::string& what, const auto& step) {
    try {
      step();
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, what, DescriptionOf(e) + "\r\nCPIDShapes::PIDSelectionAdded");
    }
  };
  // Copies: each copy takes its source's parent associations with the
  // copies of those parents that arrived with it.
  for (const std::string& id : map.MatchingShapes()) {
    attempt("Error re-making the associations of copy " + id, [&] {
      const CPIDShapePtr copy = ItemFromID(id);
      if (copy->StatusDuplicateExists()) return;  // the same shape back keeps its own
      const CPIDShapePtr source = ItemFromID(map.OldFromNew(id));
      for (const EndKey& end : kEnds) {
        const std::string associationID = source->Slot(end.key);
        if (associationID == "0") continue;
        attempt("Error re-making an association of copy " + id, [&] {
          const CAssociationPtr association = associations.Item(associationID);
          const std::string parentID = map.NewFromOld(association->ParentID);
          if (parentID == "0") return;  // the parent did not come along
          const CPIDShapePtr parent = ItemFromID(parentID);
          if (copy->Behavior() == ledgery::pidBehavPipeline) {
            // The connection row that came with the copied parent names the
            // source line; it is the copy's row now.
            const std::string cell =
                "Connections.PID" + std::to_string(source->ShapeID()) + end.cell;
            const auto host = parent->TavloShape();
            if (host->HasCell(cell))
              host->CellByName(cell)->SetRowName("PID" + std::to_string(copy->ShapeID()) + end.cell);
          }
          bool cancel = false;
          (void)associations.MakeAssociation(parent, copy, association->OffsetR <= kTolerance, end.code,
                                             cancel);
        });
      }
    });
  }
  // Shapes from outside the model: the associations their shape data
  // lists with children that arrived with them.
  for (const auto& external : map.ExternalShapes()) {
    // Named references: a lambda may not capture a structured binding in every compiler we build with.
    const std::string& oldGuid = external.first;
    const std::string& data3 = external.second;
    attempt("Error re-making the associations of shape " + oldGuid, [&] {
      ledgery::CShapeParser parser;
      parser.SetData3(data3);
      const CPIDShapePtr parent = ItemfromGUID(map.ExternalShapeGUIDs().at(oldGuid));
      const ole::SafeArray rows = parser.Associations();
      if (rows.Dimensions() != 2 || rows.Count() == 0) return;
      for (std::int32_t r = rows.LBound(1); r <= rows.UBound(1); ++r) {
        const std::string childGuid = rows.At(r, rows.LBound(2)).ToText();
        if (!map.IsExternal(childGuid)) continue;  // the child did not come along
        attempt("Error re-making an association of shape " + oldGuid, [&] {
          const CPIDShapePtr child = ItemfromGUID(map.ExternalShapeGUIDs().at(childGuid));
          const bool offset = rows.At(r, rows.LBound(2) + 1).ToText() == "True";
          const bool begin = rows.At(r, rows.LBound(2) + 2).ToText() == "True";
          bool cancel = false;
          (void)associations.MakeAssociation(parent, child, !offset, begin ? kPipelineBegin : kPipelineEnd,
                                             cancel);
        });
      }
    });
  }
}

void CPIDShapes::PIDShapeAdded(const std::shared_ptr<tavlo::TavloShape>& shape) {
  SheetryContext& context = Context();
  const CPIDShapePtr model = ItemfromShape(shape);
  model->SetStatusDuplicateExists(false);
  model->AutoAssociate(true);
  model->UpdatePosition();
  // Connection rows named after a child ("PID" + its shape number ...) that
  // is no longer one go; rows of other names stay.
  std::vector<std::string> children;
  for (const ole::Variant& id : model->ChildAssociations()) {
    try {
      children.push_back(std::to_string(ItemFromID(context.Associations().Item(id.ToText())->ChildID)->ShapeID()));
    } catch (const std::exception&) {
      // An association that cannot be read keeps no row.
    }
  }
  for (std::int32_t row = shape->RowCount(tavlo::kSectionConnections) - 1; row >= 0; --row) {
    const std::string name = shape->CellAt(tavlo::kSectionConnections, row, 0)->RowLabel();
    if (!name.starts_with("PID")) continue;
    bool keep = false;
    for (const std::string& number : children) keep = keep || name.compare(3, number.size(), number) == 0;
    if (!keep) shape->RemoveRow(tavlo::kSectionConnections, row);
  }
}

}  // namespace sheetry
