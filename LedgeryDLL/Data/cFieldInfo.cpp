/*
 * Sets the starting texts of a field definition, links its display and stored units, copies it and
 * exposes it to automation. A new definition takes its "none" and "unitless" words from the string
 * table, so they follow the table's language.
 */
#include "LedgeryDLL/Data/cFieldInfo.h"

#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {

cFieldInfo::cFieldInfo() {
  const std::string none = LoadResString(str::kNone);
  label_ = none;
  basedOn_ = none;
  inheritedFrom_ = none;
  displayUnit_ = none;
  storedUnit_ = none;
  unitType_ = LoadResString(str::kUnitless);
}

// The first real unit also becomes the stored one. With "None" stored, setting "m" makes both
// units "m"; setting "ft" afterwards changes the display unit alone.
void cFieldInfo::SetDisplayUnit(std::string_view unit) {
  displayUnit_ = unit;
  // The literal text, not the string table's: stored units are kept in the
  // database under this name whatever the language of the table.
  if (storedUnit_ == "None") storedUnit_ = unit;
}

std::shared_ptr<cFieldInfo> cFieldInfo::Duplicate() const {
  return std::make_shared<cFieldInfo>(*this);
}

void cFieldInfo::BuildDispatchTable(ole::DispatchTable<cFieldInfo>& t) {
  using F = cFieldInfo;
  namespace d = dispatch;
  // The value dispatch id makes the field name the default property, the one used when a caller
  // names no member.
  d::Text(t, "FieldName", &F::FieldName, &F::SetFieldName, ole::kDispIdValue);
  d::Number(t, "ShapeID", &F::ShapeID, &F::SetShapeID);
  d::Number(t, "TabNumber", &F::TabNumber, &F::SetTabNumber);
  d::Text(t, "Label", &F::Label, &F::SetLabel);
  d::Flag(t, "TagMember", &F::TagMember, &F::SetTagMember);
  d::Flag(t, "RequiredField", &F::RequiredField, &F::SetRequiredField);
  d::Flag(t, "TabStop", &F::TabStop, &F::SetTabStop);
  d::Text(t, "BasedOn", &F::BasedOn, &F::SetBasedOn);
  d::Text(t, "DefaultValue", &F::DefaultValue, &F::SetDefaultValue);
  d::Text(t, "InheritedFrom", &F::InheritedFrom, &F::SetInheritedFrom);
  d::Number(t, "Precision", &F::Precision, &F::SetPrecision);
  // Goes through the setter above, so assigning the display unit by automation can change
  // StoredUnit as well.
  d::Text(t, "DisplayUnit", &F::DisplayUnit, &F::SetDisplayUnit);
  d::Text(t, "StoredUnit", &F::StoredUnit, &F::SetStoredUnit);
  d::Text(t, "UnitType", &F::UnitType, &F::SetUnitType);
  d::Text(t, "ControlList", &F::ControlList, &F::SetControlList);
  d::Flag(t, "QuickData", &F::QuickData, &F::SetQuickData);
  d::Number(t, "ControlType", &F::ControlType, &F::SetControlType);
  t.Method("Duplicate", [](F& f, std::span<ole::Variant>) { return ole::Variant(f.Duplicate()); });
}

}  // namespace ledgery
