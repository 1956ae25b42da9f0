// Dictionary: the scripting dictionary. Keys are unique and keep their order
// of insertion; a key compares exactly (binary) or ignoring letter case
// (text), chosen before the first Add. Look-up by key costs O(1).
//
// Reading Item of a missing key raises 5; it never adds an empty entry
// behind the caller's back, which would hide a misspelt key.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "Dispatch.h"
#include "KeyIndex.h"
#include "Variant.h"

namespace ole {

enum CompareMode : std::int32_t { kBinaryCompare = 0, kTextCompare = 1 };

class Dictionary : public Dispatchable<Dictionary> {
 public:
  explicit Dictionary(CompareMode mode = kBinaryCompare) : mode_(mode) {}
  // A copy has entries and an index of its own (the index points into the list).
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  Dictionary(Dictionary&&) = default;
  Dictionary& operator=(Dictionary&&) = default;

  void SetCompareMode(CompareMode mode);  // raises 5 once the dictionary holds keys
  CompareMode Mode() const { return mode_; }

  void Add(const Variant& key, Variant item);  // a duplicate raises 457
  bool Exists(const Variant& key) const;
  const Variant& Item(const Variant& key) const;  // a missing key raises 5
  Variant* Find(const Variant& key);
  const Variant* Find(const Variant& key) const;
  // Replaces the value of an existing key in its place, or appends a new key.
  void Set(const Variant& key, Variant item);
  void Remove(const Variant& key);  // a missing key raises 5
  void RemoveAll();
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }

  // 0-based arrays in insertion order.
  SafeArray Keys() const;
  SafeArray Items() const;

  // Walks (key, item) pairs in order.
  struct Entry {
    Variant key;
    Variant item;
  };
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  std::string TypeName() const override { return "Dictionary"; }
  static void BuildDispatchTable(DispatchTable<Dictionary>& t);

 private:
  std::string MapKey(const Variant& key) const;

  CompareMode mode_;
  std::list<Entry> entries_;
  KeyIndex<std::list<Entry>::iterator> index_;  // by MapKey
};

using DictionaryPtr = std::shared_ptr<Dictionary>;

}  // namespace ole
