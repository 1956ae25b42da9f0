// DatasheetMoves: a component moved to another datasheet: its row goes from
// the old datasheet's table to the new one's with the fixed columns and the
// fields both datasheets have, and a calculated tag is worked out again
// under the new datasheet's format. The member is CLedgery's (CLedgery.h
// tells what it answers and raises).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class DatasheetMoves : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  [[nodiscard]] bool MoveRecordDS(std::string_view guid, std::string_view oldDatasheet,
                                  std::string_view newDatasheet);

 private:
  static std::vector<std::string> CommonFields(cDatasheetInfo& from, cDatasheetInfo& to);
};

}  // namespace ledgery
