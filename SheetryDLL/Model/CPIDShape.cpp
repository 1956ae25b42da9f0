#include "SheetryDLL/Model/CPIDShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDrawing.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryDLL/Model/ShapeSynchronization.h"
#include "SheetryDLL/Model/mCommon.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace sheetry {
namespace {

constexpr const char* kBegin = "Begin";
constexpr const char* kEnd = "End";
constexpr const char* kNoAssociation = "0";

// The shape types the drawing model holds an object for.
bool IsModelType(std::int32_t type) {
  return type == ledgery::pidTypeProcess || type == ledgery::pidTypeProxy ||
         type == ledgery::pidTypeAnnotation || type == ledgery::pidTypeJumper ||
         type == ledgery::pidTypeDivider;
}

// Types that belong to no category: they go on the layer "Annotation".
bool HasNoCategory(std::int32_t type) {
  return type == ledgery::pidTypeProxy || type == ledgery::pidTypeAnnotation ||
         type == ledgery::pidTypeJumper || type == ledgery::pidTypeDivider;
}

std::string NameBeforeDot(const std::string& name) { return name.substr(0, name.find('.')); }

// The layer of exactly this name, or none. The host finds layers whatever
// their letter case, but "cat_Pumps" is a layer of the user's, not the
// category layer "CAT_Pumps", which the model build deletes and makes again.
std::shared_ptr<tavlo::TavloLayer> LayerNamed(const tavlo::TavloLayers& layers, const std::string& name) {
  for (std::int32_t i = 1; i <= layers.Count(); ++i) {
    auto layer = layers.Item(ole::Variant(i));
    if (layer->Name() == name) return layer;
  }
  return nullptr;
}

std::string TextOf(const ole::Dictionary& slots, const char* key) {
  return slots.Item(ole::Variant(key)).ToText();
}


}  // namespace

CPIDShape::CPIDShape(SheetryContextRef context) : context_(std::move(context)) {
  parentAssociations_.Add(ole::Variant(kBegin), ole::Variant(kNoAssociation));
  parentAssociations_.Add(ole::Variant(kEnd), ole::Variant(kNoAssociation));
}

void CPIDShape::SetID(std::string id) {
  if (id_.empty()) id_ = std::move(id);
}

const std::shared_ptr<tavlo::TavloShape>& CPIDShape::TavloShape() const {
  if (!shape_)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShape::TavloShape",
               "The model shape " + id_ + " holds no host shape.");
  return shape_;
}

const std::shared_ptr<CDrawing>& CPIDShape::Drawing() const {
  if (!drawing_)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShape::Drawing",
               "The model shape " + id_ + " has no drawing.");
  return drawing_;
}

// ---- row look-ups

std::int16_t CPIDShape::LookUpRow(std::string_view cellName) const {
  try {
    return ole::Variant(TavloShape()->RowOfCell(cellName)).ToInt16();
  } catch (const std::exception&) {
    return kRowNotFound;
  }
}

std::int16_t CPIDShape::AssocRow() {
  if (assocRow_ != kRowNotLookedUp) return assocRow_;
  try {
    // The cell holds the control row counted from 1.
    assocRow_ = ole::Variant(TavloShape()->CellByName(Context().Cache().assocRowCell)->Value() - 1)
                    .ToInt16();
  } catch (const std::exception&) {
    assocRow_ = kRowNotFound;
  }
  return assocRow_;
}

std::int16_t CPIDShape::AssocStatusRow() {
  if (assocStatusRow_ == kRowNotLookedUp)
    assocStatusRow_ = LookUpRow(Context().Cache().assocStatusCell);
  return assocStatusRow_;
}

std::int16_t CPIDShape::SelectionStatusRow() {
  if (selectionStatusRow_ == kRowNotLookedUp)
    selectionStatusRow_ = LookUpRow(Context().Cache().shapeSelectedCell);
  return selectionStatusRow_;
}

std::int32_t CPIDShape::ShapeID() {
  if (shape_) shapeId_ = shape_->Number();
  return shapeId_;
}

void CPIDShape::SetStatusDeleteMe(bool status) {
  if (status) {
    // The number stays readable after the host shape is gone.
    (void)ShapeID();
    shape_.reset();
  }
  statusDeleteMe_ = status;
}

// ---- binding

void CPIDShape::InitializeShape(const std::shared_ptr<tavlo::TavloShape>& shape,
                                ledgery::CShapeParser& parser, bool startup) {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShape::InitializeShape", "No host shape was given.");
  SheetryContext& context = Context();
  shape_ = shape;
  name_ = NameBeforeDot(shape->Name());

  const auto page = shape->Page();
  if (!page)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShape::InitializeShape",
               "The shape " + shape->Name() + " is on no page.");
  pageId_ = std::to_string(page->Number());
  const auto document = shape->Document();
  if (!document)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShape::InitializeShape",
               "The shape " + shape->Name() + " is in no document.");
  const std::string fullName = document->FilePath();
  drawing_ = context.Drawings().ItemFromName(fullName);
  const std::int32_t docType = context.Project().GetDocType(fullName);

  assocRow_ = assocStatusRow_ = selectionStatusRow_ = kRowNotLookedUp;
  // Bound before, the type fields, layer and string stay as they are; but a
  // new shape that took over the GUID (one dropped from another master in
  // place of the deleted one) brings its own type and datasheet, and its
  // string does not carry the GUID yet: it is bound as a new shape would be,
  // while the component keeps its record.
  const bool takenOver = statusDuplicateExists_ &&
                         (parser.GUID() != guid_ || parser.ShapeType() != shapeType_ ||
                          parser.Behavior() != behavior_ || parser.DatasheetName() != datasheet_);
  if (!statusDuplicateExists_ || takenOver) {
    // A string that does not name a type of the model binds nothing.
    if (!IsModelType(parser.ShapeType()))
      ole::Raise(ole::rt::kTypeMismatch, "CPIDShape::InitializeShape",
                 "The shape data of " + shape->Name() +
                     " does not name a shape type of the drawing model.");
    statusNotInDatabase_ = false;
    const std::string category = CategoryFor(parser, docType);
    PutOnCategoryLayer(parser, category, startup);
    UpdateFromData3(parser);
    parser.SetGUID(guid_);
    parser.SetCategoryName(category);
    shape->SetData3(parser.Data3());
  }

  // A pipeline keeps its points over a new binding: its model follows the new host shape.
  if (behavior_ == ledgery::pidBehavPipeline) {
    if (!statusDuplicateExists_ || !pipeline_) pipeline_ = std::make_shared<CPipeline>(context_);
    pipeline_->SetShape(shape);
    pipeline_->SetParent(std::static_pointer_cast<CPIDShape>(shared_from_this()));
    pipeline_->GetShapeVertices();
  } else {
    pipeline_.reset();
  }
}

std::string CPIDShape::CategoryFor(const ledgery::CShapeParser& parser, std::int32_t docType) {
  if (HasNoCategory(parser.ShapeType())) return {};
  SheetryContext& context = Context();
  std::string category;
  try {
    category = context.Project().GetCategory(parser.DatasheetName());
  } catch (const std::exception&) {
    // A datasheet the project does not know has no category: the shape is marked below.
  }
  if (!category.empty()) return category;
  statusNotInDatabase_ = true;
  if (docType == corva::pidDocTypeDrawing)
    (void)ShowMessage(context, parser.DatasheetName() + "\r\n" + LoadResString(str::kDatasheetNotInProject),
                      corva::kMbInformation);
  return LoadResString(str::kUnknownCategory);
}

void CPIDShape::PutOnCategoryLayer(const ledgery::CShapeParser& parser, const std::string& category,
                                   bool startup) {
  const std::string newLayer = category.empty() ? "Annotation" : "CAT_" + category;
  const std::string oldLayer = "CAT_" + parser.CategoryName();
  // Host errors here are not reported: the shape only has to end up in the new layer.
  try {
    const auto layers = shape_->Page()->Layers();
    const bool sameCategory = !parser.CategoryName().empty() && !startup &&
                              ole::EqualsNoCase(parser.CategoryName(), category);
    if (sameCategory) {
      // A shape bound before is on its layer already and is left alone; one
      // that came with the category in its string but is on no such layer
      // (dropped from a master that carried it) is put on it below.
      const auto layer = LayerNamed(*layers, newLayer);
      const std::vector<int> member = tavlo::TavloLayer::MembershipOf(*shape_);
      if (layer && std::find(member.begin(), member.end(), layer->Index()) != member.end()) return;
    }
    if (!parser.CategoryName().empty() && !startup && !sameCategory) {
      try {
        if (const auto old = LayerNamed(*layers, oldLayer)) old->Exclude(shape_, 0);
      } catch (const std::exception&) {
        // A shape not in the old layer has nothing to leave.
      }
    }
    std::shared_ptr<tavlo::TavloLayer> layer;
    try {
      layer = LayerNamed(*layers, newLayer);
      if (layer) layer->Include(shape_, 0);
    } catch (const std::exception&) {
      layer.reset();
    }
    if (!layer) layers->Add(newLayer)->Include(shape_, 0);
  } catch (const std::exception&) {
    // The layer is display only; a shape the host keeps out of it keeps its data.
  }
}

void CPIDShape::UpdateFromData3(ledgery::CShapeParser& parser, bool synchronize) {
  behavior_ = parser.Behavior();
  datasheet_ = parser.DatasheetName();
  proxyField_ = parser.FieldName();
  parentGuid_ = parser.ParentGUID();
  shapeType_ = parser.ShapeType();
  if (synchronize)
    Context().Synchronization().SynchronizeShape(std::static_pointer_cast<CPIDShape>(shared_from_this()),
                                        parser.Data3());
}

void CPIDShape::RefreshShapeReference() {
  shape_.reset();
  const bool pipeline = behavior_ == ledgery::pidBehavPipeline && pipeline_;
  if (pipeline) pipeline_->SetShape(nullptr);
  const auto page = Context().App()->CurrentPage();
  if (!page)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShape::RefreshShapeReference",
               "The host shows no page.");
  shape_ = page->Shapes()->Item(ole::Variant("*" + guid_));
  if (pipeline) pipeline_->SetShape(shape_);
}

// ---- the shape data string

void CPIDShape::StoreData() {
  SheetryContext& context = Context();
  // One entry per child association that can be resolved; an association or
  // child the model no longer has is left out rather than written empty.
  std::vector<std::array<std::string, 3>> entries;
  for (const ole::Variant& id : childAssociations_) {
    try {
      const CAssociationPtr association = context.Associations().Item(id.ToText());
      const CPIDShapePtr child = context.Shapes().ItemFromID(association->ChildID);
      entries.push_back(
          {child->GUID(), association->OffsetR > 0 ? "True" : "False",
           TextOf(child->ParentAssociations(), kBegin) == association->ID() ? "True" : "False"});
    } catch (const std::exception&) {
      // An association whose child is gone is left out of the table.
    }
  }
  ole::SafeArray table;
  if (!entries.empty()) {
    table = ole::SafeArray::Matrix(0, static_cast<std::int32_t>(entries.size()) - 1, 0, 2);
    for (std::size_t i = 0; i < entries.size(); ++i)
      for (std::int32_t j = 0; j < 3; ++j)
        table.Set(static_cast<std::int32_t>(i), j, entries[i][static_cast<std::size_t>(j)]);
  }

  const auto& shape = TavloShape();
  ledgery::CShapeParser parser;
  parser.SetData3(shape->Data3());
  parser.SetAssociations(ole::Variant(std::move(table)));
  parser.SetBehavior(static_cast<std::int16_t>(behavior_));
  parser.SetDatasheetName(datasheet_);
  parser.SetFieldName(proxyField_);
  parser.SetGUID(guid_);
  parser.SetParentGUID(parentGuid_);
  parser.SetShapeType(static_cast<std::int16_t>(shapeType_));
  shape->SetData3(parser.Data3());
}

// ---- the component's record

void CPIDShape::ShowFailure(const std::exception& e) const {
  (void)ShowMessage(Context(), DescriptionOf(e), kMbExclamation);
}

void CPIDShape::AddToDatabase(bool copiedShape, std::vector<std::string>* failures) {
  if (shapeType_ != ledgery::pidTypeProcess) return;
  SheetryContext& context = Context();
  const auto failed = [&](const std::exception& e) {
    if (failures != nullptr)
      failures->push_back(DescriptionOf(e));
    else
      ShowFailure(e);
  };
  if (statusDuplicateExists_) {
    // The record exists: only its document and page follow the shape.
    try {
      ole::SafeArray batch = ole::SafeArray::Matrix(1, 2, 1, 3);
      const std::string rows[2][3] = {{guid_, "_DocumentName", Drawing()->DocumentName()},
                                      {guid_, "_PageName", pageId_}};
      for (std::int32_t i = 1; i <= 2; ++i)
        for (std::int32_t j = 1; j <= 3; ++j) batch.Set(i, j, rows[i - 1][j - 1]);
      context.Database().SetFieldValues(datasheet_, batch);
    } catch (const std::exception& e) {
      failed(e);
    }
    return;
  }
  try {
    const std::string& document = Drawing()->DocumentName();
    if (context.Project().GetDocType(document) != corva::pidDocTypeDrawing) return;
    // A new component is made with the shape's values (a copy's come from
    // its source), so its first tag is worked out once, from them.
    FieldValues values;
    if (!copiedShape) values = context.Synchronization().ShapeValues(*TavloShape());
    context.Database().AddRecord(datasheet_, guid_, document, pageId_, copiedShape, values);
    recordMadeWith_ = std::move(values);
  } catch (const std::exception& e) {
    failed(e);
    statusNotInDatabase_ = true;
  }
}

void CPIDShape::RemoveFromDatabase() {
  if (shapeType_ != ledgery::pidTypeProcess || statusNotInDatabase_) return;
  SheetryContext& context = Context();
  try {
    if (context.Project().GetDocType(Drawing()->DocumentName()) != corva::pidDocTypeDrawing) return;
    context.Database().DeleteRecord(datasheet_, guid_);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

bool CPIDShape::SameParent() const {
  const std::string begin = TextOf(parentAssociations_, kBegin);
  const std::string end = TextOf(parentAssociations_, kEnd);
  if (begin == kNoAssociation || end == kNoAssociation) return false;
  const CAssociations& associations = Context().Associations();
  return associations.Item(begin)->ParentID == associations.Item(end)->ParentID;
}

// ---- late-bound members

void CPIDShape::BuildDispatchTable(ole::DispatchTable<CPIDShape>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using S = CPIDShape;
  t.Property("ID", [](S& s, A) { return V(s.ID()); });
  t.Property("GUID", [](S& s, A) { return V(s.GUID()); });
  t.Property("TavloShape", [](S& s, A) { return V(ole::DispatchPtr(s.TavloShape())); });
  t.Property("Name", [](S& s, A) { return V(s.Name()); });
  t.Property("PageID", [](S& s, A) { return V(s.PageID()); });
  t.Property("Datasheet", [](S& s, A) { return V(s.Datasheet()); });
  t.Property("ParentGUID", [](S& s, A) { return V(s.ParentGUID()); });
  t.Property("ProxyField", [](S& s, A) { return V(s.ProxyField()); });
  t.Property("TagNumber", [](S& s, A) { return V(s.TagNumber()); });
  t.Property("Behavior", [](S& s, A) { return V(s.Behavior()); });
  t.Property("ShapeType", [](S& s, A) { return V(s.ShapeType()); });
  t.Property("ShapeID", [](S& s, A) { return V(s.ShapeID()); });
  t.Property("StatusNotInDatabase", [](S& s, A) { return V(s.StatusNotInDatabase()); });
  t.Method("StoreData", [](S& s, A) {
    s.StoreData();
    return V();
  });
  t.Method("UpdatePosition", [](S& s, A) {
    s.UpdatePosition();
    return V();
  });
}

// ---- attachment and position: which parent a shape belongs to
// after it was added, moved or had its association control handle dragged,
// and where a child goes when its parent moved. The association records,
// their geometry and host rows are CAssociations'; these members choose
// between keeping, measuring again, removing and making associations, and
// move the shapes.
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
    if (pipeline_) pipeline_->Ends().AutoAssociate(shapeAdded);
    return;
  }
  const std::string begin = Slot(kBegin);
  CAssociations& associations = context.Associations();
  const auto self = std::static_pointer_cast<CPIDShape>(shared_from_this());
  if (behavior_ == ledgery::pidBehavSnapped) {
    const bool parentSelected =
        begin != kNoAssociation && IsSelectedByID(context, associations.Item(begin)->ParentID);
    if (!parentSelected) {
      const CPIDShapePtr found = KSSpatialSearch(context, TavloShape(), 0, 0, false, false);
      bool refused = false;
      if (begin == kNoAssociation) {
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
    if (begin != kNoAssociation && !IsSelectedByID(context, associations.Item(begin)->ParentID))
      RequestAssociationUpdate(context, begin, false);
  }
  if (Slot(kBegin) == kNoAssociation) ResetControlHandle();
}

void CPIDShape::ManualAssociate() {
  SheetryContext& context = Context();
  CAssociations& associations = context.Associations();
  const auto self = std::static_pointer_cast<CPIDShape>(shared_from_this());
  const std::string begin = Slot(kBegin);
  const std::int32_t status = GetUserRowValue(*TavloShape(), AssocStatusRow());
  // Status 2 glues the handle back to the present parent; a shape without
  // one has nothing to be glued back to, and its drag is taken as any other.
  if (status == 2 && begin != kNoAssociation) {
    std::int16_t row = -1;
    associations.GlueControlHandle(*context.Shapes().ItemFromID(associations.Item(begin)->ParentID),
                                   *this, 2, row);
    return;
  }
  if (begin != kNoAssociation && IsSelectedByID(context, associations.Item(begin)->ParentID)) return;

  const tavlo::Point handle = TavloShape()->ToPage(GetControlHandle(*TavloShape(), AssocRow()));
  const CPIDShapePtr found = KSSpatialSearch(context, TavloShape(), handle.x, handle.y, true, false);

  bool refused = false;
  if (begin != kNoAssociation) {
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
    if (begin != kNoAssociation) {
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
    if (id == kNoAssociation) continue;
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
  if (kept[0]) pipeline_->Ends().UpdatePerpendiculars(referenceAngle[0], kPipelineBegin);
  if (kept[1]) pipeline_->Ends().UpdatePerpendiculars(referenceAngle[1], kPipelineEnd);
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
      if (association->PointID == kNoAssociation) continue;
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
      if (association->OffsetR != 0 && point == kNoAssociation) {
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
