// ValueInheritance: fields of a datasheet that take over the value of a
// field of the components a component is associated with (its parents up
// the association hierarchy, nearest first). The member is CLedgery's
// (CLedgery.h tells what it does and raises).
#pragma once

#include <string>
#include <string_view>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class ValueInheritance : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  void InheritValues(std::string_view guid, std::string_view datasheet,
                     const ole::SafeArray& associations);

 private:
  // A column's stored text of a component (empty without a row), and a
  // stored value of one field as another field takes it over.
  std::string StoredValue(std::string_view datasheet, std::string_view guid,
                          std::string_view column);
  std::string InheritedValue(const std::string& storedValue, const cFieldInfo& from,
                             const cFieldInfo& to, bool& stored);
};

}  // namespace ledgery
