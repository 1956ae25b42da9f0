// cDocTypes: the kinds of project document, keyed by the type's decimal
// text. Asking for a kind that is not there makes its entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "LedgeryDLL/Project/cDocType.h"
#include "LedgeryDLL/Data/cKeyedCollection.h"

namespace ledgery {

class cDocTypes : public cKeyedCollection<cDocType> {
 public:
  // The entry of the key, made (with the key's number as its type) when
  // there is none.
  cDocTypePtr Add(std::string_view key);
  // By key or position; a key or position with no entry makes the entry of
  // that document type, so a position past the count makes the type of that number.
  cDocTypePtr Item(const ole::Variant& index);
};

using cDocTypesPtr = std::shared_ptr<cDocTypes>;

}  // namespace ledgery
