/*
 * Keeps items in order in items_ and indexes the keyed ones in byKey_, whose pointers lead to
 * entries that items_ owns. Every change must therefore update both. The Add variants turn their
 * anchor into a 0-based place with PositionOf and share Insert, while Remove and Clear take
 * entries out of both structures. The dispatch table at the end offers the same operations to
 * late-bound callers, checking their arguments first.
 */
#include "Collection.h"

namespace ole {

// The type of the index decides, not its content: the text "3" is looked up as a key, the number 3
// is the third item.
std::size_t Collection::PositionOf(const Variant& index) const {
  if (const std::string* key = index.StringIf()) {
    Entry* const* entry = byKey_.Find(*key);
    if (entry == nullptr) Raise(rt::kInvalidCall);
    // From the end: a collection emptied by key, last added first (a model
    // taken down), finds each entry at once instead of scanning the whole list.
    for (std::size_t i = items_.size(); i-- > 0;)
      if (items_[i].get() == *entry) return i;
  }
  const std::int32_t position = index.ToInt32();
  if (position < 1 || position > Count()) Raise(rt::kSubscript);
  return static_cast<std::size_t>(position - 1);
}

void Collection::Insert(std::size_t at, Variant item, std::optional<std::string> key) {
  // Each entry has its own heap block, so the pointer held by byKey_ stays valid when the vector
  // grows or shifts its elements.
  auto entry = std::make_shared<Entry>(Entry{std::move(item), std::move(key)});
  // The key goes in first: a duplicate raises before items_ is touched, leaving the collection as
  // it was.
  if (entry->key && !byKey_.Insert(*entry->key, entry.get())) Raise(rt::kDuplicateKey);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void Collection::Add(Variant item, std::optional<std::string> key) {
  Insert(items_.size(), std::move(item), std::move(key));
}

void Collection::AddBefore(Variant item, std::optional<std::string> key, const Variant& before) {
  // The anchor is resolved before anything is stored, so an unknown key or position raises without
  // a change.
  Insert(PositionOf(before), std::move(item), std::move(key));
}

void Collection::AddAfter(Variant item, std::optional<std::string> key, const Variant& after) {
  // After position 2, PositionOf gives 1 and the insertion goes to index 2, making the item the
  // third.
  Insert(PositionOf(after) + 1, std::move(item), std::move(key));
}

const Variant& Collection::Item(const Variant& index) const {
  if (index.IsString()) return Item(std::string_view(*index.StringIf()));
  return Item(index.ToInt32());
}

const Variant& Collection::Item(std::int32_t position) const {
  if (position < 1 || position > Count()) Raise(rt::kSubscript);
  return items_[static_cast<std::size_t>(position - 1)]->item;
}

const Variant& Collection::Item(std::string_view key) const {
  if (const Variant* v = Find(key)) return *v;
  Raise(rt::kInvalidCall);
}

// The pointer leads into the entry itself, so it survives additions but not the removal of that
// item.
const Variant* Collection::Find(std::string_view key) const {
  Entry* const* entry = byKey_.Find(key);
  return entry == nullptr ? nullptr : &(*entry)->item;
}

void Collection::Remove(const Variant& index) {
  const std::size_t at = PositionOf(index);
  // Must come before the erase below, after which items_[at] is the following entry or past the
  // end.
  if (items_[at]->key) byKey_.Erase(*items_[at]->key);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
}

void Collection::Clear() {
  // The index goes too, since its pointers have no meaning once the entries are released.
  items_.clear();
  byKey_.Clear();
}

std::optional<std::string> Collection::KeyAt(std::int32_t position) const {
  if (position < 1 || position > Count()) Raise(rt::kSubscript);
  return items_[static_cast<std::size_t>(position - 1)]->key;
}

void Collection::BuildDispatchTable(DispatchTable<Collection>& t) {
  t.Method("Item", [](Collection& c, std::span<Variant> a) { RequireArgs(a, 1); return c.Item(a[0]); },
           kDispIdValue)
      .Property("Count", [](Collection& c, std::span<Variant>) { return Variant(c.Count()); })
      .Method("Add",
              [](Collection& c, std::span<Variant> a) {
                // Only the item is required; the places after it are key, before and after, in
                // that order.
                RequireArgs(a, 1);
                // Optional arguments left out arrive as Missing (or Empty from a script).
                auto given = [&](std::size_t n) {
                  return !Arg(a, n).IsMissing() && !Arg(a, n).IsEmpty();
                };
                std::optional<std::string> key;
                if (given(1)) {
                  // A key is a text; a number there is a mistake, not a position.
                  if (!a[1].IsString()) Raise(rt::kTypeMismatch, "Collection::Add");
                  key = *a[1].StringIf();
                }
                const bool before = given(2), after = given(3);
                // Before or after, never both.
                if (before && after) Raise(rt::kInvalidCall, "Collection::Add");
                if (before) c.AddBefore(a[0], key, a[2]);
                else if (after) c.AddAfter(a[0], key, a[3]);
                else c.Add(a[0], key);
                return Variant();
              })
      .Method("Remove", [](Collection& c, std::span<Variant> a) {
        RequireArgs(a, 1);
        c.Remove(a[0]);
        return Variant();
      });
}

}  // namespace ole
