// RowNameTable: the named rows of one section of a sheet, found by name
// whatever its case. The table holds the rows themselves in one array and
// hashes the names they carry, so a named row costs a slot and no copy of
// its name. A row's name changes only through its sheet, which fills the
// table again; of rows that share a name the one added first is found.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavlo {

struct SheetRow;

class RowNameTable {
 public:
  void Clear();
  // Adds a row with a name, unless a row of the same name is in already.
  void Add(SheetRow* row);
  // The row of this name; null when none.
  SheetRow* Find(std::string_view name) const;

 private:
  static std::size_t SlotOf(std::string_view name, std::size_t mask);
  void Grow();

  std::vector<SheetRow*> slots_;  // a power of two long, at most half of it in use; null is free
  std::size_t count_ = 0;
};

}  // namespace tavlo
