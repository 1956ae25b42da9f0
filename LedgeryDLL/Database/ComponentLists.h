// ComponentLists: the component list of a datasheet for the Project
// Explorer, and the change of a field's display unit picked on a datasheet
// form; both are called late bound by member name. The members are
// CLedgery's (CLedgery.h tells what each answers and raises).
#pragma once

#include <string>
#include <string_view>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class ComponentLists : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  void KXLGetComponentList(std::string_view datasheet, ole::SafeArray& compInfo);
  void KXLChangeUnit(std::string& value, std::string_view shapeData, std::string_view windowHandle);
};

}  // namespace ledgery
