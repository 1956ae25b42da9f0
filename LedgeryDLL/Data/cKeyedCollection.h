// cKeyedCollection<T>: an ordered keyed collection of records of one class,
// the shape of every definition collection of the project (fields,
// categories, datasheets, document types, documents). Keys are unique and
// compare without regard to letter case; positions count from 1. A missing
// key or position and a duplicate key raise the keyed collection's errors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Automation/Collection.h"

namespace ledgery {

template <class T>
class cKeyedCollection {
 public:
  using Ptr = std::shared_ptr<T>;

  // Adds at the end under the key; an empty key adds without one.
  Ptr Add(Ptr item, std::string_view key) {
    std::optional<std::string> k;
    if (!key.empty()) k = std::string(key);
    items_.Add(ole::Variant(ole::DispatchPtr(item)), std::move(k));
    return item;
  }
  // A key (text) or a position (number from 1).
  Ptr Item(const ole::Variant& index) const { return Cast(items_.Item(index)); }
  Ptr Item(std::string_view key) const { return Cast(items_.Item(key)); }
  Ptr Item(const std::string& key) const { return Item(std::string_view(key)); }
  Ptr Item(const char* key) const { return Item(std::string_view(key)); }
  Ptr Item(std::int32_t position) const { return Cast(items_.Item(position)); }
  // The record under a key, or nothing.
  Ptr Find(std::string_view key) const {
    const ole::Variant* v = items_.Find(key);
    return v ? Cast(*v) : nullptr;
  }
  bool Contains(std::string_view key) const { return items_.Contains(key); }
  std::int32_t Count() const { return items_.Count(); }
  void Remove(const ole::Variant& index) { items_.Remove(index); }
  void Remove(std::string_view key) { items_.Remove(ole::Variant(key)); }
  void Remove(const std::string& key) { Remove(std::string_view(key)); }
  void Remove(const char* key) { Remove(std::string_view(key)); }

  // The records in order (for-each).
  struct Iterator {
    decltype(std::declval<const ole::Collection&>().begin()) it;
    Ptr operator*() const { return Cast(*it); }
    Iterator& operator++() {
      ++it;
      return *this;
    }
    bool operator==(const Iterator& o) const { return it == o.it; }
  };
  Iterator begin() const { return Iterator{items_.begin()}; }
  Iterator end() const { return Iterator{items_.end()}; }

 private:
  // Only records of T are ever added, so the downcast is safe.
  static Ptr Cast(const ole::Variant& v) { return std::static_pointer_cast<T>(v.ToObject()); }

  ole::Collection items_{ole::KeyCompare::Text};
};

}  // namespace ledgery
