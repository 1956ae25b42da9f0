// PipelineEnds: the ends of one pipeline and the shapes they belong to.
// After the pipeline was added or moved, each end that moved keeps, drops or
// gets a parent association by the shape found under it. An end is attached
// (it sits on its parent) or offset (it keeps its distance and direction
// from the parent's attachment point); a consistent pipeline has no
// association or both, with at least one end attached. The associations
// themselves are the drawing model's (CAssociations). The pipeline owns its
// ends and reads the connector's geometry for them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SheetryDLL/Common/SheetryContext.h"

namespace sheetry {

class CPIDShape;
class CPipeline;

class PipelineEnds {
 public:
  PipelineEnds(CPipeline& pipeline, SheetryContextRef context)
      : pipeline_(pipeline), context_(std::move(context)) {}

  // After the pipeline was added (True) or moved (False): keeps, drops or
  // makes the association of each end that moved, by the shape under it.
  // Every failure, its own refusals of an inconsistent pair of ends (3508,
  // 3509) included, is shown in a warning box titled "Component
  // Associations", and the next step runs; it never raises.
  void AutoAssociate(bool shapeAdded);
  // Puts the connector's first control handle 0.3 inch from the begin,
  // 45 degrees counter-clockwise from the direction toward the end.
  void InitializeControlHandle();
  // Turns the end segment at an end (9 or 12) to leave a parent pipeline
  // at a right angle, only when it runs exactly along or against the
  // parent's segment at parentAngle.
  void UpdatePerpendiculars(double parentAngle, std::int16_t pipelineEnd);

 private:
  SheetryContext& Context() const { return ContextOf(context_); }

  // What a look for an end's parent found.
  struct EndProbe {
    std::shared_ptr<CPIDShape> candidate;
    bool accepted = false;
    bool reverse = false;  // a snapped candidate in line with the end goes onto the line instead
    double targetX = 0, targetY = 0;
  };
  EndProbe FindEndParent(double x, double y, std::int16_t endCode);
  bool ValidateEndParent(EndProbe& probe, std::int16_t endCode);
  void ResetEndPoint(std::int16_t endCode, const EndProbe& probe);
  bool IsEndGluedToShape(std::int16_t endCode);
  void ReverseAssociation(const std::shared_ptr<CPIDShape>& shape);
  void AssociateEnds(bool beginMoved, bool endMoved, double bx, double by, double ex, double ey,
                     EndProbe& atBegin, EndProbe& atEnd);
  // The offset end follows the association now in the other end's slot.
  void KeepOffset(std::int16_t movedEnd, const std::string& offsetID);

  CPipeline& pipeline_;
  SheetryContextRef context_;
};

}  // namespace sheetry
