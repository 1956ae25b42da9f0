/*
 * Builds the shared record at the first call and reuses it.
 */
#include "Panely/Navigator/NavigatorGlobals.h"

namespace panely {

NavigatorGlobalsRecord& NavigatorGlobals() {
  static NavigatorGlobalsRecord record;
  return record;
}

}  // namespace panely
