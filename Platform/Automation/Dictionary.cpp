/*
 * Keeps entries in a list, which holds the insertion order, and finds them through a hash index of
 * iterators into that list. MapKey first turns a key into one text, and the index knows only those
 * texts. Whatever adds or removes an entry must change list and index together, or the index would
 * point at a dead node. The dispatch table at the end offers the same operations to late-bound
 * callers.
 */
#include "Dictionary.h"

#include "Locale.h"
#include "SafeArray.h"
#include "Text.h"

namespace ole {

std::string Dictionary::MapKey(const Variant& key) const {
  // Numbers and texts are different keys: 1 and "1" both
  // fit. A leading letter tells the kinds apart; the key is built in place.
  std::string mapped;
  // The index compares exactly, so folding the letters here is what makes text mode ignore case.
  if (key.IsString()) {
    const std::string& text = *key.StringIf();
    mapped.reserve(text.size() + 1);
    mapped += 's';
    if (mode_ == kTextCompare) {
      for (const char c : text) mapped += FoldChar(c);
    } else {
      mapped += text;
    }
  } else if (key.IsObject()) {
    mapped = 'o';
    // Objects are told apart by address, so two objects with equal contents are still two keys.
    mapped += std::to_string(reinterpret_cast<std::uintptr_t>(key.ToObject().get()));
  } else if (key.IsEmpty()) {
    mapped = 'e';
  } else {
    mapped = 'n';
    // The number is written with 15 significant digits, so 0.1 + 0.2 and 0.3 both map to "n0.3".
    // The invariant locale keeps stored keys findable after the current locale changes.
    mapped += FormatNumber(key.ToDouble(), Locale::Invariant());
  }
  return mapped;
}

// mode_ is set before the body runs because Add maps each key under it.
Dictionary::Dictionary(const Dictionary& other) : Dispatchable<Dictionary>(), mode_(other.mode_) {
  for (const Entry& e : other.entries_) Add(e.key, e.item);
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this == &other) return *this;
  // Copying first leaves this dictionary as it was if the copy throws. Moving a list keeps its
  // iterators valid, so the index moved with it still fits.
  Dictionary copy(other);
  *this = std::move(copy);
  return *this;
}

void Dictionary::SetCompareMode(CompareMode mode) {
  // Stored keys were mapped under the old mode and would no longer be found under another.
  if (!entries_.empty()) Raise(rt::kInvalidCall);
  mode_ = mode;
}

void Dictionary::Add(const Variant& key, Variant item) {
  const std::string mapped = MapKey(key);
  if (index_.Find(mapped) != nullptr) Raise(rt::kDuplicateKey);
  entries_.push_back(Entry{key, std::move(item)});
  // List iterators survive other insertions and removals, so the index can keep them.
  index_.Insert(mapped, std::prev(entries_.end()));
}

bool Dictionary::Exists(const Variant& key) const { return index_.Find(MapKey(key)) != nullptr; }

// The pointer leads into the list node, not the index, so it outlasts growth of the index and ends
// when the entry is removed.
const Variant* Dictionary::Find(const Variant& key) const {
  const auto* node = index_.Find(MapKey(key));
  return node == nullptr ? nullptr : &(*node)->item;
}

Variant* Dictionary::Find(const Variant& key) {
  const auto* node = index_.Find(MapKey(key));
  return node == nullptr ? nullptr : &(*node)->item;
}

const Variant& Dictionary::Item(const Variant& key) const {
  if (const Variant* v = Find(key)) return *v;
  Raise(rt::kInvalidCall, "Dictionary", "Element not found");
}

void Dictionary::Set(const Variant& key, Variant item) {
  const std::string mapped = MapKey(key);  // mapped and looked up once, for either way
  if (const auto* node = index_.Find(mapped)) {
    (*node)->item = std::move(item);
    return;
  }
  entries_.push_back(Entry{key, std::move(item)});
  index_.Insert(mapped, std::prev(entries_.end()));
}

void Dictionary::Remove(const Variant& key) {
  const std::string mapped = MapKey(key);
  const auto* node = index_.Find(mapped);
  if (node == nullptr) Raise(rt::kInvalidCall, "Dictionary", "Element not found");
  // The iterator is copied out because Erase invalidates node.
  const auto at = *node;
  index_.Erase(mapped);
  entries_.erase(at);
}

// Leaves mode_ as it is, but an empty dictionary accepts a new mode again.
void Dictionary::RemoveAll() {
  entries_.clear();
  index_.Clear();
}

SafeArray Dictionary::Keys() const {
  SafeArray a = SafeArray::Vector(0, Count() - 1);
  std::int32_t i = 0;
  for (const Entry& e : entries_) a.Set(i++, e.key);
  return a;
}

SafeArray Dictionary::Items() const {
  SafeArray a = SafeArray::Vector(0, Count() - 1);
  std::int32_t i = 0;
  for (const Entry& e : entries_) a.Set(i++, e.item);
  return a;
}

void Dictionary::BuildDispatchTable(DispatchTable<Dictionary>& t) {
  t.Property(
       "Item", ArgCount{1}, [](Dictionary& d, std::span<Variant> a) { RequireArgs(a, 1); return d.Item(a[0]); },
       [](Dictionary& d, std::span<Variant> a, const Variant& v) {
         // Invoke has already split off the new value, so only the key is counted here.
         RequireArgs(a, 1);
         d.Set(a[0], v);
       },
       kDispIdValue)
      .Method("Add",
              [](Dictionary& d, std::span<Variant> a) {
                RequireArgs(a, 2);
                d.Add(a[0], a[1]);
                return Variant();
              })
      .Method("Exists", [](Dictionary& d, std::span<Variant> a) { RequireArgs(a, 1); return Variant(d.Exists(a[0])); })
      .Method("Remove",
              [](Dictionary& d, std::span<Variant> a) {
                RequireArgs(a, 1);
                d.Remove(a[0]);
                return Variant();
              })
      .Method("RemoveAll", [](Dictionary& d, std::span<Variant>) { d.RemoveAll(); return Variant(); })
      .Method("Keys", [](Dictionary& d, std::span<Variant>) { return Variant(d.Keys()); })
      .Method("Items", [](Dictionary& d, std::span<Variant>) { return Variant(d.Items()); })
      .Property("Count", [](Dictionary& d, std::span<Variant>) { return Variant(d.Count()); })
      .Property(
          "CompareMode", [](Dictionary& d, std::span<Variant>) { return Variant(std::int32_t{d.Mode()}); },
          [](Dictionary& d, std::span<Variant>, const Variant& v) {
            // Any number other than 1 selects binary comparison.
            d.SetCompareMode(v.ToInt32() == kTextCompare ? kTextCompare : kBinaryCompare);
          });
}

}  // namespace ole
