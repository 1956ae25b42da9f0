// ShapePreparation: what the conversion engine does to a master or shape
// before it gets the rows and cells of its type: its name, prompt and icon,
// one group holding its shapes and their custom properties, and nothing left
// of an earlier conversion or of the previous version. It keeps nothing.
#pragma once

#include <memory>

#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloShape.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CCWShape;

class ShapePreparation : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  // The master's icon (from the source master, through "ICONFILE.TMP" in
  // the project folder), its three settings, name and the prompt of its
  // type; a failing step is logged (8923) and the next one runs.
  void SetProperties(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloMaster>& master);
  // Groups the master's shapes, in a hidden editing window, unless it has
  // one shape that is a group or a pipeline; a top group gets its four
  // group cells. A master without shapes is logged (8921) and raises 4500.
  void GroupShapes(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloMaster>& master);
  // Lifts the custom properties of the group's first sub-shape to the
  // group; the sub-shape's values then follow the group's.
  void MoveCustomPropsToGroup(const std::shared_ptr<tavlo::TavloShape>& group);
  // Removes what an earlier conversion or the previous version left: the
  // solution's menu items, handles, association point and user rows, the
  // layer membership and extra text-format rows, and on a master's page
  // its switch and layers. A plain source's sub-shapes are cleaned too.
  void RemoveSolutionCells(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape);
  // Deletes the old "Association" and "Text" sub-shapes of a solution shape.
  void RemoveOldSubShapes(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape);
};

}  // namespace formbay
