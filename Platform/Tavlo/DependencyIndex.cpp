#include "Tavlo/DependencyIndex.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "Automation/Text.h"

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

// The sheet's address as its bytes, then the cell's name with its letters
// folded: one string made at once, as the index is built for every cell that
// reads another.
std::string DependencyIndex::KeyOf(const TavloShape* shape, std::string_view cellName) {
  std::string key(sizeof shape + cellName.size(), '\0');
  std::memcpy(key.data(), static_cast<const void*>(&shape), sizeof shape);
  char* name = key.data() + sizeof shape;
  for (const char c : cellName) *name++ = ole::FoldChar(c);
  return key;
}

void DependencyIndex::Register(TavloShape& shape, const SheetRowPtr& row, int column) {
  if (stale_) return;
  SheetCell& cell = row->cells[static_cast<std::size_t>(column)];
  if (cell.rule == CellRule::kOneD) {
    for (std::string_view end : {"BeginX", "BeginY", "EndX", "EndY"})
      readers_[KeyOf(&shape, end)][{row.get(), column}] = CellHandle{shape.Self(), row, column};
    return;
  }
  const Formula& formula = CellEvaluator::Parsed(cell);
  for (const CellRef& ref : formula.References()) {
    std::shared_ptr<TavloShape> target = CellEvaluator::ResolveSheet(shape, ref.sheet);
    if (!target) continue;
    // Key by the read cell's own name when it exists, so aliases ("User.X.Value") meet.
    std::string name = ref.cell;
    if (std::optional<CellLocation> found = target->Sheet().Find(ref.cell))
      name = CellCatalog::NameOf(found->row->section, found->row->index, found->row->name, found->column);
    readers_[KeyOf(target.get(), name)][{row.get(), column}] = CellHandle{shape.Self(), row, column};
  }
}

void DependencyIndex::RegisterSheet(TavloShape& shape) {
  if (stale_) return;  // the build on first use walks every sheet
  for (const SheetRowPtr& row : shape.Sheet().Rows())
    for (std::size_t c = 0; c < row->cells.size(); ++c) Register(shape, row, static_cast<int>(c));
}

std::vector<CellHandle> DependencyIndex::ReadersOf(TavloShape& shape, const SheetRow& row, int column) {
  if (stale_ && builder_) {
    stale_ = false;
    builder_([this](TavloShape& s) { RegisterSheet(s); });
  }
  std::vector<CellHandle> found;
  auto it = readers_.find(KeyOf(&shape, CellCatalog::NameOf(row.section, row.index, row.name, column)));
  if (it == readers_.end()) return found;
  for (auto entry = it->second.begin(); entry != it->second.end();) {
    if (entry->second.shape.expired() || entry->second.row.expired()) {
      entry = it->second.erase(entry);
      continue;
    }
    found.push_back(entry->second);
    ++entry;
  }
  // In address order (shape, section, row, cell), whatever the memory layout.
  auto key = [](const CellHandle& h) {
    auto shape = h.shape.lock();
    auto row = h.row.lock();
    return std::make_tuple(shape ? shape->Number() : 0, row ? row->section : 0, row ? row->index : 0, h.column);
  };
  std::sort(found.begin(), found.end(), [&](const CellHandle& a, const CellHandle& b) { return key(a) < key(b); });
  return found;
}

}  // namespace tavlo
