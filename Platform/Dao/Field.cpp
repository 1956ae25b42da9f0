/*
 * Values are read and written through the owning recordset by column position, and Owner raises
 * 3219 when there is none.
 */
#include "Field.h"

#include "EngineError.h"
#include "Recordset.h"

namespace dao {
namespace {
constexpr std::string_view kSource = "Dao.Field";
}

void Field::NotInRecordset() {
  ole::Raise(err::kInvalidOperation, kSource, "A table definition's field holds no value.");
}

std::optional<std::string_view> Field::TextIf() const { return Owner().TextAt(position_); }

void Field::SetValue(ole::Variant value) {
  Owner().SetValueAt(position_, std::move(value));
}

void Field::SetAllowZeroLength(bool allow) {
  if (column_->kind != ColumnKind::Text) {
    ole::Raise(err::kInvalidOperation, kSource,
               "AllowZeroLength applies to text columns; '" + Name() + "' is not one.");
  }
  // True gets past both checks and stores nothing, because AllowZeroLength is worked out from the
  // column's kind.
  if (!allow) {
    ole::Raise(
        err::kInvalidOperation, kSource,
        "Text columns always keep empty text apart from Null; '" + Name() + "' cannot refuse it.");
  }
}

}  // namespace dao
