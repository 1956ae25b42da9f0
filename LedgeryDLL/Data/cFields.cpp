/*
 * Copies a field collection record by record, so a change to the copy leaves the original's
 * records alone.
 */
#include "LedgeryDLL/Data/cFields.h"

namespace ledgery {

std::shared_ptr<cFields> cFields::Duplicate() const {
  auto copy = std::make_shared<cFields>();
  for (const cFieldInfoPtr& field : *this) {
    cFieldInfoPtr record = field->Duplicate();
    copy->Add(record, record->FieldName());
  }
  return copy;
}

}  // namespace ledgery
