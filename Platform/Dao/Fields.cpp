/*
 * Builds one Field per column, in column order, and finds them by name with a linear scan that
 * ignores case.
 */
#include "Fields.h"

#include <string>

#include "Automation/Text.h"
#include "EngineError.h"

namespace dao {
namespace {

[[noreturn]] void RaiseNotFound(const std::string& what) {
  ole::Raise(err::kItemNotFound, "Dao.Fields", "Item not found in this collection: " + what + ".");
}

}  // namespace

Fields::Fields(ColumnList columns, Recordset* owner) : columns_(std::move(columns)) {
  // A null column list gives an empty collection, in which every name lookup raises 3265.
  if (!columns_) return;
  const ColumnInfo* column = columns_->data();
  const std::size_t count = columns_->size();
  fields_.reserve(count);
  // Each Field keeps the address of its element, so the list in columns_ must outlive the fields.
  for (std::size_t i = 0; i < count; ++i) fields_.emplace_back(column[i], owner, static_cast<int>(i));
}

void Fields::NotFound(int position) { RaiseNotFound("position " + std::to_string(position)); }

Field& Fields::Item(std::string_view name) {
  for (Field& field : fields_) {
    if (ole::EqualsNoCase(field.Name(), name)) return field;
  }
  RaiseNotFound("'" + std::string(name) + "'");
}

}  // namespace dao
