// cCategories: the categories of the project, keyed by category name.
#pragma once

#include <memory>
#include <string_view>

#include "LedgeryDLL/Data/cCategory.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"

namespace ledgery {

class cCategories : public cKeyedCollection<cCategory> {
 public:
  using cKeyedCollection<cCategory>::Add;
  // Makes a category of that name and adds it under the key (without a key
  // when the key is empty); a key already present raises.
  cCategoryPtr Add(std::string_view categoryName, std::string_view key);
};

using cCategoriesPtr = std::shared_ptr<cCategories>;

}  // namespace ledgery
