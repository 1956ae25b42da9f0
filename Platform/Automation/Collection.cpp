#include "Collection.h"

#include "Text.h"

namespace ole {

std::string Collection::MapKey(std::string_view key) const {
  return compare_ == KeyCompare::Text ? FoldCase(key) : std::string(key);
}

std::size_t Collection::PositionOf(const Variant& index) const {
  if (index.IsString()) {
    const auto it = byKey_.find(MapKey(*index.StringIf()));
    if (it == byKey_.end()) Raise(rt::kInvalidCall);
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == it->second) return i;
  }
  const std::int32_t position = index.ToInt32();
  if (position < 1 || position > Count()) Raise(rt::kSubscript);
  return static_cast<std::size_t>(position - 1);
}

void Collection::Insert(std::size_t at, Variant item, std::optional<std::string> key) {
  auto entry = std::make_shared<Entry>(Entry{std::move(item), std::move(key)});
  if (entry->key) {
    const std::string mapped = MapKey(*entry->key);
    if (byKey_.count(mapped)) Raise(rt::kDuplicateKey);
    byKey_.emplace(mapped, entry);
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void Collection::Add(Variant item, std::optional<std::string> key) {
  Insert(items_.size(), std::move(item), std::move(key));
}

void Collection::AddBefore(Variant item, std::optional<std::string> key, const Variant& before) {
  Insert(PositionOf(before), std::move(item), std::move(key));
}

void Collection::AddAfter(Variant item, std::optional<std::string> key, const Variant& after) {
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

const Variant* Collection::Find(std::string_view key) const {
  const auto it = byKey_.find(MapKey(key));
  return it == byKey_.end() ? nullptr : &it->second->item;
}

void Collection::Remove(const Variant& index) {
  const std::size_t at = PositionOf(index);
  if (items_[at]->key) byKey_.erase(MapKey(*items_[at]->key));
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
}

void Collection::Clear() {
  items_.clear();
  byKey_.clear();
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
                RequireArgs(a, 1);
                std::optional<std::string> key;
                if (a.size() > 1 && !a[1].IsMissing() && !a[1].IsEmpty()) key = a[1].ToString();
                if (a.size() > 2 && !a[2].IsMissing()) c.AddBefore(a[0], key, a[2]);
                else if (a.size() > 3 && !a[3].IsMissing()) c.AddAfter(a[0], key, a[3]);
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
