// Completeness: whether every required field of a component's datasheet
// holds a value. The members are CLedgery's (CLedgery.h tells what each
// answers and raises).
#pragma once

#include <cstdint>
#include <string_view>

#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class Completeness : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  [[nodiscard]] bool CheckRequiredFields(std::string_view datasheet, std::string_view guid,
                                         std::int32_t& status);
  [[nodiscard]] bool IsComplete(std::string_view datasheet, std::string_view guid, bool& complete);
  // What the tag registry asks of the rows: the completeness status of a
  // component, 1 also for one without a row.
  std::int32_t CompletenessStatus(std::string_view datasheet, std::string_view guid);
};

}  // namespace ledgery
