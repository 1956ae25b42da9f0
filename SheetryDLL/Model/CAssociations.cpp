#include "SheetryDLL/Model/CAssociations.h"

#include "Automation/AutomationError.h"

namespace sheetry {

void CAssociation::BuildDispatchTable(ole::DispatchTable<CAssociation>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  using C = CAssociation;
  t.Property(
      "ID", [](C& c, A) { return V(c.ID()); }, [](C& c, A, const V& v) { c.SetID(v.ToText()); });
  t.Property(
      "ChildID", [](C& c, A) { return V(c.ChildID); },
      [](C& c, A, const V& v) { c.ChildID = v.ToText(); });
  t.Property(
      "ParentID", [](C& c, A) { return V(c.ParentID); },
      [](C& c, A, const V& v) { c.ParentID = v.ToText(); });
  t.Property(
      "ParentKey", [](C& c, A) { return V(c.ParentKey); },
      [](C& c, A, const V& v) { c.ParentKey = v.ToText(); });
  t.Property(
      "AttachStyle", [](C& c, A) { return V(c.AttachStyle); },
      [](C& c, A, const V& v) { c.AttachStyle = v.ToInt32(); });
  t.Property(
      "OffsetR", [](C& c, A) { return V(c.OffsetR); },
      [](C& c, A, const V& v) { c.OffsetR = v.ToDouble(); });
  t.Property(
      "OffsetO", [](C& c, A) { return V(c.OffsetO); },
      [](C& c, A, const V& v) { c.OffsetO = v.ToDouble(); });
  t.Property(
      "RelativeAngle", [](C& c, A) { return V(c.RelativeAngle); },
      [](C& c, A, const V& v) { c.RelativeAngle = v.ToDouble(); });
  t.Property(
      "PointID", [](C& c, A) { return V(c.PointID); },
      [](C& c, A, const V& v) { c.PointID = v.ToText(); });
}

CAssociationPtr CAssociations::Item(std::string_view id) const {
  const auto found = records_.find(std::string(id));
  // The number and source are those of the failed look-up in a dictionary.
  if (found == records_.end())
    ole::Raise(ole::rt::kInvalidCall, "CAssociations::Item",
               "Invalid ID (" + std::string(id) + ") in CAssociations");
  return found->second;
}

void CAssociations::Store(const CAssociationPtr& association) {
  if (!records_.emplace(association->ID(), association).second)
    ole::Raise(ole::rt::kDuplicateKey, "CAssociations::Store");
}

void CAssociations::Remove(std::string_view id) {
  if (records_.erase(std::string(id)) == 0)
    ole::Raise(ole::rt::kInvalidCall, "CAssociations::Remove");
}

std::int16_t CAssociations::Count() const {
  if (records_.size() > 32767) ole::Raise(ole::rt::kOverflow, "CAssociations::Count");
  return static_cast<std::int16_t>(records_.size());
}

}  // namespace sheetry
