/*
 * Gives automation callers the category's name to read and write; its datasheets get no entry
 * here.
 */
#include "LedgeryDLL/Data/cCategory.h"

#include "LedgeryDLL/Common/DispatchMembers.h"

namespace ledgery {

void cCategory::BuildDispatchTable(ole::DispatchTable<cCategory>& t) {
  dispatch::Text(t, "CategoryName", &cCategory::CategoryName, &cCategory::SetCategoryName);
}

}  // namespace ledgery
