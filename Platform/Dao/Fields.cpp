#include "Fields.h"

#include <string>

#include "Automation/Text.h"
#include "EngineError.h"

namespace dao {
namespace {

[[noreturn]] void NotFound(std::string_view what) {
  ole::Raise(err::kItemNotFound, "Dao.Fields",
             "Item not found in this collection: " + std::string(what) + ".");
}

}  // namespace

Fields::Fields(const std::vector<ColumnInfo>& columns, Recordset* owner) {
  fields_.reserve(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    fields_.emplace_back(columns[i].name, columns[i].kind, owner, static_cast<int>(i),
                         columns[i].keepsText);
  }
}

Field& Fields::Item(int position) {
  if (position < 0 || position >= Count()) NotFound("position " + std::to_string(position));
  return fields_[static_cast<std::size_t>(position)];
}

Field& Fields::Item(std::string_view name) {
  for (Field& field : fields_) {
    if (ole::EqualsNoCase(field.Name(), name)) return field;
  }
  NotFound("'" + std::string(name) + "'");
}

}  // namespace dao
