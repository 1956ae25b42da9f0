// The entries of a list box or combo box: texts with their item data and
// selection marks, kept in order or sorted (letter case ignored). Indexes
// count from 0 and are 16-bit, as the controls' members are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class ItemList {
 public:
  struct Item {
    std::string text;       // shown text
    std::int32_t data = 0;  // ItemData
    bool selected = false;  // selected, or checked in a check-box list
  };

  // Inserts at `index` (the end when absent; a sorted list picks its own
  // place) and answers the index. Raises 5 for an index past the end.
  std::int16_t Add(std::string_view text, std::optional<std::int16_t> index, bool sorted);
  void Remove(std::int16_t index);  // raises 5 outside the list
  void Clear() { items_.clear(); }
  std::int16_t Count() const { return static_cast<std::int16_t>(items_.size()); }
  // The text of an entry; "" past the end; raises 381 for a negative index.
  std::string Text(std::int16_t index) const;
  Item& At(std::int16_t index);  // raises 381 outside the list
  const Item& At(std::int16_t index) const;
  // First entry whose text equals `text` (case counts when caseSensitive), or -1.
  std::int16_t Find(std::string_view text, bool caseSensitive) const;
  // First entry from `from` on (wrapping) whose text begins with the letter, or -1.
  std::int16_t FindInitial(char letter, std::int16_t from) const;
  std::int16_t NewIndex() const { return newIndex_; }
  std::vector<std::string> Texts() const;

  // Where a current index ends up after an insertion at or a removal of `at`.
  static std::int16_t AfterInsert(std::int16_t current, std::int16_t at);
  static std::int16_t AfterRemove(std::int16_t current, std::int16_t at);

 private:
  std::vector<Item> items_;
  std::int16_t newIndex_ = -1;
};

}  // namespace forms
