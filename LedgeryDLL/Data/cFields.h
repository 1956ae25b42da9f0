// cFields: the fields of one datasheet, keyed by field name.
#pragma once

#include <memory>

#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"

namespace ledgery {

class cFields : public cKeyedCollection<cFieldInfo> {
 public:
  // A deep copy: a new record for each field, in order, keyed by its name
  // (without a key when the name is empty). Two records of one name make
  // the second addition fail.
  std::shared_ptr<cFields> Duplicate() const;
};

using cFieldsPtr = std::shared_ptr<cFields>;

}  // namespace ledgery
