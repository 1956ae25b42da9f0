// ListControl<T>: what list boxes and combo boxes share: the entries, the
// sort flag, the current index, and their automation members.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/DispatchControl.h"
#include "Forms/Intrinsic/ItemList.h"

namespace forms {

template <class T>
class ListControl : public DispatchControl<T> {
 public:
  bool Sorted() const { return sorted_; }
  void Sorted(bool on) { sorted_ = on; }

  // Adds an entry at the end, at `index`, or in sorted place.
  void AddItem(std::string_view item, std::optional<std::int16_t> index = {}) {
    const std::int16_t at = items_.Add(item, index, sorted_);
    listIndex_ = ItemList::AfterInsert(listIndex_, at);
  }
  void RemoveItem(std::int16_t index) {
    items_.Remove(index);
    const bool wasCurrent = listIndex_ == index;
    listIndex_ = ItemList::AfterRemove(listIndex_, index);
    if (wasCurrent) CurrentRemoved();
  }
  std::string List(std::int16_t index) const { return items_.Text(index); }
  void List(std::int16_t index, std::string_view text) {
    items_.At(index).text = std::string(text);
    if (index == listIndex_) CurrentRenamed();
  }
  std::int16_t ListCount() const { return items_.Count(); }
  std::int32_t ItemData(std::int16_t index) const { return items_.At(index).data; }
  void ItemData(std::int16_t index, std::int32_t data) { items_.At(index).data = data; }
  std::int16_t NewIndex() const { return items_.NewIndex(); }
  std::vector<std::string> Items() const { return items_.Texts(); }
  std::int16_t ListIndex() const { return listIndex_; }

 protected:
  ListControl(std::string name, std::int16_t index) : DispatchControl<T>(std::move(name), index) {
    this->BackColor(kSysWindowBackground);
    this->ForeColor(kSysWindowText);
  }
  virtual void CurrentRemoved() {}
  virtual void CurrentRenamed() {}

  // The entry an Up or Down arrow moves to, or -1 when the key moves nothing.
  std::int16_t ArrowTarget(std::int16_t keyCode) const {
    if (keyCode == VK_DOWN && listIndex_ + 1 < items_.Count())
      return static_cast<std::int16_t>(listIndex_ + 1);
    if (keyCode == VK_UP && listIndex_ > 0) return static_cast<std::int16_t>(listIndex_ - 1);
    return -1;
  }
  // The entry of that text (letter case counts) a person picks; raises
  // err::kRefused naming the entries when there is none.
  std::int16_t EntryForUser(std::string_view text) const {
    const std::int16_t found = items_.Find(text, true);
    if (found < 0)
      ole::Raise(err::kRefused, this->TypeName(),
                 "'" + this->QualifiedName() + "' has no entry " + Quote(text) + "; it holds " +
                     QuoteList(items_.Texts()));
    return found;
  }

  // ListIndex, ListCount, List(i), AddItem, RemoveItem, Clear.
  static void AddListMembers(ole::DispatchTable<T>& t) {
    using ole::Variant;
    using Args = std::span<Variant>;
    t.Property(
        "ListIndex", [](T& c, Args) { return Variant(c.ListIndex()); },
        [](T& c, Args, const Variant& v) { c.ListIndex(v.ToInt16()); });
    t.Property("ListCount", [](T& c, Args) { return Variant(c.ListCount()); });
    t.Property(
        "List",
        [](T& c, Args a) {
          ole::RequireArgs(a, 1);
          return Variant(c.List(a[0].ToInt16()));
        },
        [](T& c, Args a, const Variant& v) {
          ole::RequireArgs(a, 1);
          c.List(a[0].ToInt16(), v.ToText());
        });
    t.Method("AddItem", [](T& c, Args a) {
      ole::RequireArgs(a, 1);
      const Variant& index = ole::Arg(a, 1);
      c.AddItem(a[0].ToText(), index.IsMissing() ? std::optional<std::int16_t>() : index.ToInt16());
      return Variant();
    });
    t.Method("RemoveItem", [](T& c, Args a) {
      ole::RequireArgs(a, 1);
      c.RemoveItem(a[0].ToInt16());
      return Variant();
    });
    t.Method("Clear", [](T& c, Args) {
      c.Clear();
      return Variant();
    });
  }

  ItemList items_;
  bool sorted_ = false;
  std::int16_t listIndex_ = -1;
};

}  // namespace forms
