// CAssociations: the one store of the drawing model's associations, by
// association ID (compared exactly). The parent of each association lists
// its ID among its child associations and the child holds it in its "Begin"
// or "End" slot; this store keeps the records themselves. Made empty when
// the library starts; the associations of a drawing are made again from its
// shapes each time its model is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "SheetryDLL/Model/CAssociation.h"

namespace sheetry {

class CAssociations {
 public:
  // The stored record; an ID that is not stored raises "Invalid ID (<id>) in CAssociations".
  CAssociationPtr Item(std::string_view id) const;
  bool Contains(std::string_view id) const { return records_.count(std::string(id)) != 0; }
  // Keeps a record under its ID; an ID stored already raises 457.
  void Store(const CAssociationPtr& association);
  // Drops the record and nothing else; an ID not stored raises 5.
  void Remove(std::string_view id);
  // Number of stored associations; more than a 16-bit count holds is an overflow.
  std::int16_t Count() const;
  void Clear() { records_.clear(); }

  // True only while a loaded drawing's stored associations are made again.
  bool StartupMode() const { return startupMode_; }
  void SetStartupMode(bool startup) { startupMode_ = startup; }

 private:
  std::unordered_map<std::string, CAssociationPtr> records_;
  bool startupMode_ = false;
};

}  // namespace sheetry
