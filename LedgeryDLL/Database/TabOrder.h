// TabOrder: which fields of a datasheet form are tab stops and in what order
// (TabStop and TabNumber of their DSFieldInfo rows), and the shapes that
// show them there (ShapeID). The members are CLedgery's (CLedgery.h tells
// what each answers and raises).
#pragma once

#include <cstdint>
#include <string_view>

#include "Automation/Variant.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class TabOrder : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  void GetTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                   ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds);
  [[nodiscard]] bool KXLGetTabOrder(std::string_view datasheet, ole::Variant& shapeIdList);
  void GetNonTabOrder(std::string_view datasheet, ole::CollectionPtr& labels,
                      ole::CollectionPtr& fieldNames, ole::CollectionPtr& shapeIds);
  void SetTabOrder(std::string_view datasheet, const ole::Collection& fieldNames);
  void GetNextTabNumber(std::string_view datasheet, std::int16_t& next);

 private:
  // Gives the cached field definitions the tab order SetTabOrder wrote.
  void KeepTabOrder(std::string_view datasheet, const ole::Collection& tabStops,
                    const ole::Collection& others);
};

}  // namespace ledgery
