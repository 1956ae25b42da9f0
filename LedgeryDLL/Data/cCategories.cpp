/*
 * Builds a category from its name and hands it to the base collection, which stores it under the
 * key.
 */
#include "LedgeryDLL/Data/cCategories.h"

namespace ledgery {

cCategoryPtr cCategories::Add(std::string_view categoryName, std::string_view key) {
  auto category = std::make_shared<cCategory>();
  category->SetCategoryName(categoryName);
  return cKeyedCollection<cCategory>::Add(category, key);
}

}  // namespace ledgery
