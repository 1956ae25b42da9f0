// CAssembly: the shapes of one page that the previous version tied together
// by a group id, each held once under its host GUID in the order added, and
// their grouping into one host group shape.
#pragma once

#include <memory>
#include <vector>

#include "Automation/Dictionary.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloShape;
}

namespace formbay {

class CAssembly : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  // Adds a member, keyed by its GUID (made when it has none); a shape
  // already held is not added again.
  void Add(const std::shared_ptr<tavlo::TavloShape>& shape);
  // Groups the members in the current window (the hidden page window) and
  // marks the group; a failure is logged (8939) and answered False, never
  // raised, so that the caller can tell the user.
  bool Group();

  const std::vector<std::shared_ptr<tavlo::TavloShape>>& Shapes() const { return shapes_; }

 private:
  ole::Dictionary keys_{ole::kBinaryCompare};  // GUID -> position in shapes_
  std::vector<std::shared_ptr<tavlo::TavloShape>> shapes_;
};

}  // namespace formbay
