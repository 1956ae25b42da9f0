/*
 * Exposes command data to late-bound callers and recovers it from an automation value. The table's
 * entries go through the virtual accessors, so a subclass that keeps its data elsewhere is reached
 * the same way.
 */
#include "ICommandData.h"

namespace corva {

ICommandData::~ICommandData() = default;

void ICommandData::BuildDispatchTable(ole::DispatchTable<ICommandData>& t) {
  t.Property(
       "ComparisonID", [](ICommandData& self, auto) { return ole::Variant(self.ComparisonID()); },
       [](ICommandData& self, auto, const ole::Variant& v) { self.SetComparisonID(v.ToString()); })
      .Property(
          "DataObject", [](ICommandData& self, auto) { return ole::Variant(self.DataObject()); },
          [](ICommandData& self, auto, const ole::Variant& v) { self.SetDataObject(v.ToObject()); })
      .Property(
          "DataVariant", [](ICommandData& self, auto) { return self.DataVariant(); },
          [](ICommandData& self, auto, const ole::Variant& v) { self.SetDataVariant(v); });
}

ICommandDataPtr CommandDataFrom(const ole::Variant& value) {
  // An omitted argument counts as no data, answered before the value is asked for an object.
  if (value.IsEmpty() || value.IsMissing()) return nullptr;
  const ole::DispatchPtr object = value.ToObject();
  if (!object) return nullptr;
  auto data = std::dynamic_pointer_cast<ICommandData>(object);
  // Null here means an object of another class, since Nothing has already returned above.
  if (!data) ole::Raise(ole::rt::kTypeMismatch, "CCommandHandler", "The object is not command data.");
  return data;
}

}  // namespace corva
