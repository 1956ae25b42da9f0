// CAssociation: one association between a parent and a child engineering
// shape of one drawing, as the association store keeps it: its ID, the model
// IDs of both shapes, the slot of the child that holds it, and the geometry
// recorded when it was made. A new record has empty texts and zeros.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"

namespace sheetry {

class CAssociation : public ole::Dispatchable<CAssociation> {
 public:
  // "A" followed by the store's counter; the first assignment wins.
  const std::string& ID() const { return id_; }
  void SetID(std::string id) {
    if (id_.empty()) id_ = std::move(id);
  }
  std::string ChildID;           // model ID of the child shape
  std::string ParentID;          // model ID of the parent shape
  std::string ParentKey;         // "Begin" or "End": the child's slot that holds this association
  std::int32_t AttachStyle = 0;  // 0 parent is a pipeline, 1 neither is, 2 the child is a pipeline
  double OffsetR = 0;            // length of the offset vector, inches; 0 when snapped
  double OffsetO = 0;            // direction of the offset vector, degrees from the reference angle
  double RelativeAngle = 0;      // the child's angle less the reference angle, degrees
  std::string PointID;           // the parent pipeline's point it occupies, "0" for none

  std::string TypeName() const override { return "CAssociation"; }
  static void BuildDispatchTable(ole::DispatchTable<CAssociation>& t);

 private:
  std::string id_;
};

using CAssociationPtr = std::shared_ptr<CAssociation>;

}  // namespace sheetry
