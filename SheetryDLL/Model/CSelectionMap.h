// CSelectionMap: what arrived on a page with one drop or paste, as the
// drawing model sees it. AnalyzeSelection gives every arrived engineering
// shape its model shape and its record, and records for each whether it is
// a copy of a model shape (a new GUID, old and new model IDs differ), the
// same shape coming back (old and new model IDs equal) or a shape from
// outside the model (its old GUID and the shape data it carried). The
// associations among the shapes that arrived together are re-made from
// these maps afterwards (CPIDShapes::PIDSelectionAdded).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Automation/SafeArray.h"
#include "SheetryDLL/Common/SheetryContext.h"

namespace tavlo {
class TavloPage;
}

namespace sheetry {

class CSelectionMap {
 public:
  explicit CSelectionMap(SheetryContextRef context) : context_(std::move(context)) {}

  // The new model ID of every copy and every shape back, in arrival order.
  const std::vector<std::string>& MatchingShapes() const { return matching_; }
  // Shapes from outside the model whose shape data carried a GUID, in
  // arrival order: (old GUID, the shape data they arrived with) and
  // (old GUID, the new GUID of the arrived shape).
  const std::vector<std::pair<std::string, std::string>>& ExternalShapes() const { return external_; }
  const std::map<std::string, std::string>& ExternalShapeGUIDs() const { return externalGuids_; }
  bool IsExternal(const std::string& oldGuid) const { return externalGuids_.contains(oldGuid); }

  // Takes the engineering shapes "*" + GUID of the page into the model.
  // A shape whose step fails is logged and skipped; the others are taken in
  // fully, the shapes back are detached and the copies get the values of
  // their sources. Never fails.
  void AnalyzeSelection(const ole::SafeArray& guidList, const std::shared_ptr<tavlo::TavloPage>& page);

  // The model ID recorded for the other side, "0" when there is none.
  std::string NewFromOld(const std::string& oldID) const;
  std::string OldFromNew(const std::string& newID) const;

 private:
  struct Copy {
    std::string datasheet, oldGuid, newGuid;
  };
  SheetryContext& Context() const { return ContextOf(context_); }
  // One arrived shape; raises when a step of it fails. A record that cannot
  // be written is kept in `failures` (its description), not shown.
  void AnalyzeShape(const std::string& guid, const std::shared_ptr<tavlo::TavloPage>& page,
                    std::vector<std::string>& cameBack, std::vector<Copy>& copies,
                    std::vector<std::string>& failures);
  void CopyValues(const std::vector<Copy>& copies);

  SheetryContextRef context_;
  std::vector<std::string> matching_;
  std::map<std::string, std::string> newFromOld_;
  std::map<std::string, std::string> oldFromNew_;
  std::vector<std::pair<std::string, std::string>> external_;
  std::map<std::string, std::string> externalGuids_;
};

}  // namespace sheetry
