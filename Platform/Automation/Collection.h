// Collection: the ordered keyed collection. Positions count from 1; keys are
// optional and unique, compared ignoring letter case unless the collection is
// made case-sensitive. Look-up by key and by position costs O(1).
//
// Errors, by their automation numbers: a duplicate key 457, a missing key 5,
// a position out of range 9.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dispatch.h"
#include "KeyIndex.h"
#include "Variant.h"

namespace ole {

enum class KeyCompare { Text, Binary };  // ignoring case, or exactly

class Collection : public Dispatchable<Collection> {
 public:
  explicit Collection(KeyCompare compare = KeyCompare::Text)
      : compare_(compare), byKey_(compare == KeyCompare::Text) {}

  // Adds at the end, or before/after the item at a 1-based position or key.
  void Add(Variant item, std::optional<std::string> key = std::nullopt);
  void AddBefore(Variant item, std::optional<std::string> key, const Variant& before);
  void AddAfter(Variant item, std::optional<std::string> key, const Variant& after);

  // A position (number from 1) or a key (text).
  const Variant& Item(const Variant& index) const;
  const Variant& Item(std::int32_t position) const;
  const Variant& Item(std::string_view key) const;
  // Keys written as literals or held in strings, which would otherwise match
  // both the Variant and the string_view form.
  const Variant& Item(const char* key) const { return Item(std::string_view(key)); }
  const Variant& Item(const std::string& key) const { return Item(std::string_view(key)); }
  const Variant* Find(std::string_view key) const;  // nullptr when absent
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  void Remove(const Variant& index);
  void Clear();

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  KeyCompare Compare() const { return compare_; }

  // The key an item was added with, or nothing (for walking keyed entries).
  std::optional<std::string> KeyAt(std::int32_t position) const;

  // Items in order.
  auto begin() const { return ItemIterator{items_.begin()}; }
  auto end() const { return ItemIterator{items_.end()}; }

  std::string TypeName() const override { return "Collection"; }
  static void BuildDispatchTable(DispatchTable<Collection>& t);

 private:
  struct Entry {
    Variant item;
    std::optional<std::string> key;
  };
  using Entries = std::vector<std::shared_ptr<Entry>>;
  struct ItemIterator {
    Entries::const_iterator it;
    const Variant& operator*() const { return (*it)->item; }
    ItemIterator& operator++() {
      ++it;
      return *this;
    }
    bool operator==(const ItemIterator& o) const { return it == o.it; }
  };

  std::size_t PositionOf(const Variant& index) const;  // 0-based; raises 5 or 9
  void Insert(std::size_t at, Variant item, std::optional<std::string> key);

  KeyCompare compare_;
  Entries items_;
  KeyIndex<Entry*> byKey_;  // keyed entries; items_ owns them
};

using CollectionPtr = std::shared_ptr<Collection>;

}  // namespace ole
