/*
 * Keeps the entries of a list in one vector, where an entry's position is its index. Insertion
 * picks the position, from the caller, by sorted search or at the end, and remembers it for
 * NewIndex. The list knows nothing of a current entry: its owner passes that index through
 * AfterInsert or AfterRemove after each change to keep it on the same entry.
 */
#include "Forms/Intrinsic/ItemList.h"

#include "Automation/Text.h"
#include "Forms/Common/ToolkitErrors.h"

namespace forms {

namespace {
[[noreturn]] void RaiseIndex(const char* source) {
  ole::Raise(err::kInvalidArrayIndex, source, "Invalid property array index");
}
}  // namespace

std::int16_t ItemList::Add(std::string_view text, std::optional<std::int16_t> index, bool sorted) {
  // The cap keeps Count within 16 bits: the largest list has 32767 entries and its last index is
  // 32766.
  if (items_.size() >= 32767) ole::Raise(ole::rt::kOverflow, "forms::ItemList::Add");
  std::size_t at = items_.size();
  // An explicit index wins over sorting, and one equal to the size appends.
  if (index) {
    if (*index < 0 || static_cast<std::size_t>(*index) > items_.size())
      ole::Raise(ole::rt::kInvalidCall, "forms::ItemList::Add",
                 "Invalid procedure call or argument");
    at = static_cast<std::size_t>(*index);
  } else if (sorted) {
    // Walking past equal texts puts a new entry after its equals: "b" added to "A", "B", "c" lands
    // at 2.
    at = 0;
    while (at < items_.size() && ole::CompareNoCase(items_[at].text, text) <= 0) ++at;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at),
                Item{std::string(text), 0, false});
  newIndex_ = static_cast<std::int16_t>(at);
  return newIndex_;
}

void ItemList::Remove(std::int16_t index) {
  if (index < 0 || index >= Count())
    ole::Raise(ole::rt::kInvalidCall, "forms::ItemList::Remove",
               "Invalid procedure call or argument");
  items_.erase(items_.begin() + index);
}

std::string ItemList::Text(std::int16_t index) const {
  if (index < 0) RaiseIndex("forms::ItemList::Text");
  return index < Count() ? items_[static_cast<std::size_t>(index)].text : std::string();
}

ItemList::Item& ItemList::At(std::int16_t index) {
  if (index < 0 || index >= Count()) RaiseIndex("forms::ItemList::At");
  return items_[static_cast<std::size_t>(index)];
}

const ItemList::Item& ItemList::At(std::int16_t index) const {
  return const_cast<ItemList*>(this)->At(index);
}

std::int16_t ItemList::Find(std::string_view text, bool caseSensitive) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (caseSensitive ? items_[i].text == text : ole::EqualsNoCase(items_[i].text, text))
      return static_cast<std::int16_t>(i);
  return -1;
}

std::int16_t ItemList::FindInitial(char letter, std::int16_t from) const {
  const std::int16_t n = Count();
  for (std::int16_t k = 0; k < n; ++k) {
    // Adding n before the remainder lets `from` be -1: with 3 entries the search then runs 2, 0,
    // 1. An empty list never gets here, so n is not zero.
    const std::int16_t i = static_cast<std::int16_t>((from + k + n) % n);
    const std::string& t = items_[static_cast<std::size_t>(i)].text;
    if (!t.empty() && ole::FoldChar(t[0]) == ole::FoldChar(letter)) return i;
  }
  return -1;
}

std::vector<std::string> ItemList::Texts() const {
  std::vector<std::string> texts;
  for (const Item& item : items_) texts.push_back(item.text);
  return texts;
}

std::int16_t ItemList::AfterInsert(std::int16_t current, std::int16_t at) {
  // An insertion at the current index pushes that entry down: current 2 becomes 3 for `at` 2, but
  // stays 2 for `at` 3. No current entry (-1) stays so.
  return current >= 0 && at <= current ? static_cast<std::int16_t>(current + 1) : current;
}

std::int16_t ItemList::AfterRemove(std::int16_t current, std::int16_t at) {
  // Removing the current entry leaves none current; removing 1 while 3 is current gives 2.
  if (current == at) return -1;
  return current > at ? static_cast<std::int16_t>(current - 1) : current;
}

}  // namespace forms
