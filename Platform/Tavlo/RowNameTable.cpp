/*
 * Rows sit in an open-addressed array with linear probing. Add and Find start at the slot SlotOf
 * gives and step forward, wrapping at the end, until they meet an equal name or a null slot.
 * Single rows are not taken out, only Clear empties the table, so a null slot proves that a name
 * is absent.
 */
#include "Tavlo/RowNameTable.h"

#include "Automation/Text.h"

#include "Tavlo/SheetRow.h"

namespace tavlo {

void RowNameTable::Clear() {
  slots_.clear();
  count_ = 0;
}

std::size_t RowNameTable::SlotOf(std::string_view name, std::size_t mask) {
  std::size_t hash = ole::NoCaseHash{}(name);
  hash ^= hash >> 29;  // the high bits of the product into the low ones the mask keeps
  return hash & mask;
}

void RowNameTable::Add(SheetRow* row) {
  // Growing first leaves half the slots null, which is what ends the probe loops. With 8 slots the
  // fifth row gives (4 + 1) * 2 = 10 > 8, so the array doubles to 16.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = SlotOf(row->name, mask);; at = (at + 1) & mask) {
    if (slots_[at] == nullptr) {
      slots_[at] = row;
      ++count_;
      return;
    }
    if (ole::EqualsNoCase(slots_[at]->name, row->name)) return;
  }
}

SheetRow* RowNameTable::Find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = SlotOf(name, mask); slots_[at] != nullptr; at = (at + 1) & mask)
    if (ole::EqualsNoCase(slots_[at]->name, name)) return slots_[at];
  return nullptr;
}

void RowNameTable::Grow() {
  std::vector<SheetRow*> old = std::move(slots_);
  slots_.assign(old.empty() ? 8 : old.size() * 2, nullptr);
  const std::size_t mask = slots_.size() - 1;
  for (SheetRow* row : old) {
    if (row == nullptr) continue;
    // The old array held no equal names, so a free slot is enough and count_ stays.
    std::size_t at = SlotOf(row->name, mask);
    while (slots_[at] != nullptr) at = (at + 1) & mask;
    slots_[at] = row;
  }
}

}  // namespace tavlo
