// CPIDShape: the drawing model's object of one engineering shape on an open
// drawing: its identity (model ID and shape GUID), the host shape it stands
// for, the type fields it takes from the shape data string, its parent and
// child associations (by association ID), a few host row indexes looked up
// once, and the status flags of the shape event handling.
//
// Binding: InitializeShape ties the object to its host shape, puts the
// shape on its category layer and writes the GUID and category into its
// shape data string. StoreData writes the model's type fields and child
// associations back into the string. AddToDatabase and RemoveFromDatabase
// keep the component's record.
//
// The host shape and the drawing are held as nothing at times (after
// StatusDeleteMe, before binding); using them then raises "object variable
// not set" (91), which the callers' handlers treat as any failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/Collection.h"
#include "Automation/Dictionary.h"
#include "Automation/Dispatch.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/GeometryTypes.h"

namespace tavlo {
class TavloShape;
}
namespace ledgery {
class CShapeParser;
}

namespace sheetry {

class CDrawing;
class CPipeline;

class CPIDShape : public ole::Dispatchable<CPIDShape> {
 public:
  // The marks of a row index: not looked up yet, and looked up in vain.
  static constexpr std::int16_t kRowNotLookedUp = -1;
  static constexpr std::int16_t kRowNotFound = -2;

  explicit CPIDShape(SheetryContextRef context);

  // ---- identity
  // "PID" followed by a number, given by CPIDShapes; the first assignment wins.
  const std::string& ID() const { return id_; }
  void SetID(std::string id);
  const std::string& GUID() const { return guid_; }
  void SetGUID(std::string guid) { guid_ = std::move(guid); }
  // The host shape; raises 91 while the object holds none.
  const std::shared_ptr<tavlo::TavloShape>& TavloShape() const;
  bool HasTavloShape() const { return shape_ != nullptr; }
  // The drawing of the shape's document; raises 91 before the binding.
  const std::shared_ptr<CDrawing>& Drawing() const;
  // The decimal text of the host page's number.
  const std::string& PageID() const { return pageId_; }
  // The host shape's name up to its first ".".
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- from the shape data string
  const std::string& Datasheet() const { return datasheet_; }
  void SetDatasheet(std::string datasheet) { datasheet_ = std::move(datasheet); }
  const std::string& ParentGUID() const { return parentGuid_; }
  void SetParentGUID(std::string guid) { parentGuid_ = std::move(guid); }
  const std::string& ProxyField() const { return proxyField_; }
  void SetProxyField(std::string field) { proxyField_ = std::move(field); }
  std::int32_t Behavior() const { return behavior_; }
  // The layout model of a shape of behaviour 1 (a pipeline); null for any other.
  const std::shared_ptr<CPipeline>& Pipeline() const { return pipeline_; }
  std::int32_t ShapeType() const { return shapeType_; }

  // ---- the component's tag and its text lock
  const std::string& TagNumber() const { return tagNumber_; }
  void SetTagNumber(std::string tag) { tagNumber_ = std::move(tag); }
  bool LockText() const { return lockText_; }
  void SetLockText(bool lock) { lockText_ = lock; }

  // ---- associations, by ID: the slots "Begin" and "End" ("0" for none),
  // and the child associations in order, each keyed by itself.
  ole::Dictionary& ParentAssociations() { return parentAssociations_; }
  // The association ID of a slot ("Begin" or "End"), "0" for none.
  std::string Slot(const char* key) const { return parentAssociations_.Item(ole::Variant(key)).ToText(); }
  const ole::Dictionary& ParentAssociations() const { return parentAssociations_; }
  ole::Collection& ChildAssociations() { return childAssociations_; }
  const ole::Collection& ChildAssociations() const { return childAssociations_; }

  // ---- host rows, looked up on first read: the association handle's row
  // of the controls section ("User._AssocRow" less 1), the rows of
  // "User._AssocStatus" and "User._ShapeSelected". A failed look-up answers
  // -2 until the next binding.
  std::int16_t AssocRow();
  void SetAssocRow(std::int16_t row) { assocRow_ = row; }
  std::int16_t AssocStatusRow();
  void SetAssocStatusRow(std::int16_t row) { assocStatusRow_ = row; }
  std::int16_t SelectionStatusRow();
  void SetSelectionStatusRow(std::int16_t row) { selectionStatusRow_ = row; }
  // The host shape's number, read anew while the object holds its shape.
  std::int32_t ShapeID();
  void SetShapeID(std::int32_t number) { shapeId_ = number; }

  // ---- status
  bool StatusInitialize() const { return statusInitialize_; }
  void SetStatusInitialize(bool status) { statusInitialize_ = status; }
  // The (field, value) pairs its record was made with, until the first
  // synchronization: only a property changed since goes to the record then.
  using FieldValues = std::vector<std::pair<std::string, std::string>>;
  const FieldValues& RecordMadeWith() const { return recordMadeWith_; }
  void SetRecordMadeWith(FieldValues values) { recordMadeWith_ = std::move(values); }
  // Set True, the object keeps the shape's number and lets go of the host shape.
  bool StatusDeleteMe() const { return statusDeleteMe_; }
  void SetStatusDeleteMe(bool status);
  bool StatusDuplicateExists() const { return statusDuplicateExists_; }
  void SetStatusDuplicateExists(bool status) { statusDuplicateExists_ = status; }
  bool StatusNotInDatabase() const { return statusNotInDatabase_; }
  void SetStatusNotInDatabase(bool status) { statusNotInDatabase_ = status; }

  // ---- operations
  // Binds the object to a host shape whose current shape data string the
  // parser holds; `startup` while a drawing's model is being built.
  void InitializeShape(const std::shared_ptr<tavlo::TavloShape>& shape,
                       ledgery::CShapeParser& parser, bool startup);
  // Takes the type fields of a parsed shape data string; with `synchronize`
  // the shape and its record are brought in step from that string.
  void UpdateFromData3(ledgery::CShapeParser& parser, bool synchronize = false);
  // Binds the object (and its pipeline) again to the shape bearing its GUID
  // on the current page; one that is not found leaves both without a shape.
  void RefreshShapeReference();
  // ---- attachment and position
  // After the shape was added (True) or moved (False): keeps, measures
  // again, removes or makes its parent association by what it lies on.
  // Only a snapped shape (behaviour 2) finds a new parent by moving; a
  // pipeline checks both its ends. Failures reach the caller.
  void AutoAssociate(bool shapeAdded);
  // After the user dragged the association control handle: an offset
  // association with whatever lies under the handle, none over empty page.
  void ManualAssociate();
  // Places the shape where its "Begin" association says (a pipeline: its
  // offset ends), queues the position of each child and refreshes the
  // groups holding the shape, innermost first.
  void UpdatePosition();
  void UpdatePipelinePosition();
  // Moves the connection rows of this pipeline's children to their points.
  void UpdateChildConnectionPoints();
  // The page point an association attaches its child to, and the angle the
  // child's offset and angle are measured from.
  PointAndAngle GetAttachmentPoint(const std::string& associationID);
  // Writes the type fields and the child associations into the shape data string.
  void StoreData();
  // The component's record: added (a copy when `copiedShape`), or its
  // document and page updated for a shape bound again. Failures are shown,
  // or kept in `failures` (their descriptions) for a caller that adds many
  // and tells once.
  void AddToDatabase(bool copiedShape, std::vector<std::string>* failures = nullptr);
  void RemoveFromDatabase();
  // Both ends associated to one parent.
  bool SameParent() const;

  std::string TypeName() const override { return "CPIDShape"; }
  static void BuildDispatchTable(ole::DispatchTable<CPIDShape>& t);

 private:
  SheetryContext& Context() const { return ContextOf(context_); }
  std::int16_t LookUpRow(std::string_view cellName) const;
  void PutOnCategoryLayer(const ledgery::CShapeParser& parser, const std::string& category,
                          bool startup);
  std::string CategoryFor(const ledgery::CShapeParser& parser, std::int32_t docType);
  // Shows a database failure, as the record operations report theirs.
  void ShowFailure(const std::exception& e) const;
  // The shape's association control handle back on its pin; host errors are ignored.
  void ResetControlHandle();
  void QueueChildPositions();

  SheetryContextRef context_;
  std::string id_;
  std::string guid_;
  std::shared_ptr<tavlo::TavloShape> shape_;
  std::shared_ptr<CDrawing> drawing_;
  std::string pageId_;
  std::string datasheet_;
  std::string parentGuid_;
  std::string proxyField_;
  std::string name_;
  std::string tagNumber_;
  bool lockText_ = false;
  ole::Dictionary parentAssociations_;
  ole::Collection childAssociations_{ole::KeyCompare::Binary};
  std::int32_t behavior_ = 0;
  std::shared_ptr<CPipeline> pipeline_;
  std::int32_t shapeType_ = 0;
  std::int16_t assocRow_ = 0;
  std::int16_t assocStatusRow_ = 0;
  std::int16_t selectionStatusRow_ = 0;
  std::int32_t shapeId_ = 0;
  bool statusInitialize_ = false;
  FieldValues recordMadeWith_;
  bool statusDeleteMe_ = false;
  bool statusDuplicateExists_ = false;
  bool statusNotInDatabase_ = false;
};

using CPIDShapePtr = std::shared_ptr<CPIDShape>;

}  // namespace sheetry
