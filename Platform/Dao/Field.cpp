#include "Field.h"

#include "EngineError.h"
#include "Recordset.h"

namespace dao {
namespace {
constexpr std::string_view kSource = "Dao.Field";
}

Field::Field(std::string name, ColumnKind kind, Recordset* owner, int position, bool keepsText)
    : name_(std::move(name)), kind_(kind), owner_(owner), position_(position), keepsText_(keepsText) {}

ole::Variant Field::Value() const {
  if (owner_ == nullptr) {
    ole::Raise(err::kInvalidOperation, kSource, "A table definition's field holds no value.");
  }
  return owner_->ValueAt(position_);
}

void Field::SetValue(ole::Variant value) {
  if (owner_ == nullptr) {
    ole::Raise(err::kInvalidOperation, kSource, "A table definition's field holds no value.");
  }
  owner_->SetValueAt(position_, std::move(value));
}

void Field::SetAllowZeroLength(bool allow) {
  if (kind_ != ColumnKind::Text) {
    ole::Raise(err::kInvalidOperation, kSource,
               "AllowZeroLength applies to text columns; '" + name_ + "' is not one.");
  }
  if (!allow) {
    ole::Raise(
        err::kInvalidOperation, kSource,
        "Text columns always keep empty text apart from Null; '" + name_ + "' cannot refuse it.");
  }
}

}  // namespace dao
