/*
 * Joins look-up and creation: Add returns the entry already held under a key or makes one, and
 * Item falls back on Add when it finds no entry.
 */
#include "LedgeryDLL/Project/cDocTypes.h"

#include <string>

namespace ledgery {

cDocTypePtr cDocTypes::Add(std::string_view key) {
  if (cDocTypePtr present = Find(key)) return present;
  auto type = std::make_shared<cDocType>();
  // The number is read from the key before the entry is stored, so a conversion that raises leaves
  // the collection as it was.
  type->SetDocumentType(ole::Variant(key).ToInt32());
  return cKeyedCollection<cDocType>::Add(type, key);
}

cDocTypePtr cDocTypes::Item(const ole::Variant& index) {
  if (index.IsString()) return Add(*index.StringIf());
  const std::int32_t position = index.ToInt32();
  // Text is taken as a key and a number first as a position. With 3 entries, Item(2) is the second
  // entry whatever its type, while Item(7) finds or makes the entry with key "7".
  if (position >= 1 && position <= Count()) return cKeyedCollection<cDocType>::Item(position);
  return Add(std::to_string(position));
}

}  // namespace ledgery
