/*
 * Exposes a unit's name, offset and multiplier to late-bound callers as properties that can be
 * read and written.
 */
#include "LedgeryDLL/Data/cUnit.h"

#include "LedgeryDLL/Common/DispatchMembers.h"

namespace ledgery {

void cUnit::BuildDispatchTable(ole::DispatchTable<cUnit>& t) {
  dispatch::Text(t, "Name", &cUnit::Name, &cUnit::SetName);
  dispatch::Number(t, "Offset", &cUnit::Offset, &cUnit::SetOffset);
  dispatch::Number(t, "Multiplier", &cUnit::Multiplier, &cUnit::SetMultiplier);
}

}  // namespace ledgery
