// Component records of CLedgery: adding, deleting, copying and moving the
// rows of datasheet tables.
#include "CLedgery.h"

namespace ledgery {

bool CLedgery::DeleteRecord(std::string_view, std::string_view) {
  // Deleting a component closes its counter gap and keeps its row for undo,
  // which needs the field value reads this object does not hold yet.
  ole::Raise(ole::hr::kNotImpl, "cLedgery::DeleteRecord", "Deleting component records is not available.");
}

}  // namespace ledgery
