// CPIDShapes: the drawing model's register of engineering shapes, one
// CPIDShape per engineering shape of every open drawing, found by model ID,
// by position, by host shape and by shape GUID, each in constant time.
// AddPIDShape makes the model shape of a host shape, or binds the existing
// one again when its GUID is in the model already.
//
// Model IDs are "PID" and a counter that only grows during a run. They live
// in memory only, so the counter is 32-bit: every opening of a drawing gives
// its shapes new IDs, and a long session does not run out of them. The
// number of shapes held at once keeps its 16-bit limit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/Collection.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CPIDShape.h"

namespace tavlo {
class TavloShape;
}
namespace ledgery {
class CShapeParser;
}

namespace sheetry {

class CSelectionMap;

class CPIDShapes {
 public:
  explicit CPIDShapes(SheetryContextRef context) : context_(std::move(context)) {}

  // Number of model shapes; more than a 16-bit count holds is an overflow.
  std::int16_t Count() const;
  // The same without that limit, for the model's own walks: the model holds
  // the shapes of large drawings, and taking one down must not fail on it.
  std::int32_t Size() const { return shapes_.Count(); }
  // By position from 1 or by model ID; absent: 3502 with the position or ID.
  CPIDShapePtr Item(const ole::Variant& index) const;
  CPIDShapePtr ItemFromID(std::string_view id) const;
  // By the host shape's GUID, read without making one; absent (or a shape
  // without GUID): 3501 with the shape's name.
  CPIDShapePtr ItemfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const;
  // Absent: 3501 with the GUID.
  CPIDShapePtr ItemfromGUID(std::string_view guid) const;
  // The model ID, or "" when the model has none; never fail.
  std::string IDfromGUID(std::string_view guid) const;
  std::string IDfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const;
  bool IsPIDShape(std::string_view guid) const { return !IDfromGUID(guid).empty(); }

  // Makes or binds again the model shape of a host shape whose shape data
  // the parser holds; answers its model ID. The host shape gets a GUID when
  // it has none; that is the one failure passed on. A failing binding step
  // leaves the model shape registered without what the step would have given.
  std::string AddPIDShape(const std::shared_ptr<tavlo::TavloShape>& shape,
                          ledgery::CShapeParser& parser, bool startup);
  // Removes a model shape and its GUID entry; an ID not in the model raises 3502.
  void Remove(std::string_view id);
  // Forgets every model shape; the counter keeps its value.
  void Clear();
  std::string NewShapeID();

  // ---- drops and pastes
  // Re-makes the associations among the shapes that arrived together: a
  // copy takes its source's parent associations with the copied parents
  // (a copied line's connection rows renamed after it), an outside shape
  // those of its stored children that came along. A failing step is
  // logged and skipped; never fails.
  void PIDSelectionAdded(const CSelectionMap& map);
  // An arrived shape: associated with what it lies on, placed, and its
  // connection rows of children it no longer has removed. A host shape
  // without model shape raises 3501.
  void PIDShapeAdded(const std::shared_ptr<tavlo::TavloShape>& shape);

  // ---- moves
  // Notes a moved shape for the next flush and queues the one flush of the
  // idle moment; a host shape without model shape raises 3501.
  void PIDShapeMoved(const std::shared_ptr<tavlo::TavloShape>& shape);
  // The shapes moved since the last flush, parents first: each one the user
  // moved (or whose group was moved) is associated again, and every one
  // follows its parent. A failure is logged ("Error flushing Move List")
  // and ends the flush; the list is empty afterwards in every case.
  void DoAllShapeMoved();
  void AssociateAfterMove(const CPIDShapePtr& shape);
  // The user moved the shape's association control handle.
  void PIDShapeCHMoved(const std::shared_ptr<tavlo::TavloShape>& shape);
  // The model IDs waiting for the next flush, in the order they were moved.
  const std::vector<std::string>& MoveList() const { return moveList_; }

  // ---- deletion (the host deleted the host shapes already)
  // Ends the shape's associations (its children set free, or deleted too
  // when `deleteChildren`) and, unless the shape came back to the drawing,
  // removes its record and its model entry. A failing association step is
  // logged and the deletion goes on, so a shape that is gone never keeps
  // its record.
  void DeleteShape(const CPIDShapePtr& shape, bool deleteChildren);
  // Ends one association in which the shape being deleted is the parent: a
  // pipeline child's end is attached again to the parent of its other end.
  void DetachChild(const CPIDShape& parent, const std::string& associationID);
  // Deletes a child with its deleted parent: its own children the same way,
  // its associations, its host shape, record and model entry.
  void DeleteChild(const CPIDShapePtr& child);

  // Binds the model shape of a GUID again to its host shape on the current
  // page; a failure is logged ("Error in RefreshShapeReference") and ends it.
  void RefreshShapeReference(std::string_view guid);

  // ---- selection marks
  // Marks the engineering shapes of the active window's selection in their
  // "User._ShapeSelected" row and unmarks those marked before.
  void UpdateSelectionStatus();
  const std::vector<std::string>& MarkedGUIDs() const { return marked_; }

 private:
  SheetryContext& Context() const { return ContextOf(context_); }
  // Marks a child to be deleted with its parent and queues its deletion.
  void MarkForDeletion(const CPIDShapePtr& child);
  // Ends a child's association on the road of deleting it with its parent.
  void ReleaseChild(const CPIDShape& parent, const std::string& associationID);
  // Runs an association step of a deletion; a failure is logged.
  void Attempt(const char* what, const std::function<void()>& step);

  SheetryContextRef context_;
  ole::Collection shapes_;  // CPIDShape by model ID
  ole::Collection guids_;   // model ID by shape GUID
  std::int32_t counter_ = 0;
  std::vector<std::string> marked_;  // the GUIDs the last UpdateSelectionStatus marked
  std::vector<std::string> moveList_;
};

}  // namespace sheetry
