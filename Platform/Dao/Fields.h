// Fields: the columns of a recordset or a table definition, by position from 0
// or by name (ignoring letter case, the first of equal names). A position or
// name it does not have raises 3265.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Field.h"
#include "RowSet.h"

namespace dao {

class Fields {
 public:
  Fields() = default;
  // One field per column, reading through `owner` (null for a table definition).
  Fields(ColumnList columns, Recordset* owner);
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(fields_.size()); }
  Field& Item(int position) {
    if (position < 0 || position >= Count()) NotFound(position);
    return fields_[static_cast<std::size_t>(position)];
  }
  Field& Item(std::string_view name);

 private:
  [[noreturn]] static void NotFound(int position);

  ColumnList columns_;         // what the fields describe
  std::vector<Field> fields_;  // in column order
};

}  // namespace dao
