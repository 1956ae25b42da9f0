// IFieldWriteContext: what the field-value writer (FieldValueWriter) asks of
// the database object it writes for: the datasheet definitions, the typed-tag
// flag and the tag inputs of a component, the stored tag worked out again,
// and the nested writes (a counter batch, the values passed on to associated
// components), each a SetFieldValues of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Database/ComponentValues.h"

namespace ledgery {

class IFieldWriteContext {
 public:
  // Raises when the datasheet has no definition.
  virtual cDatasheetInfoPtr DatasheetInfo(std::string_view datasheet) const = 0;
  // Whether the component's tag is typed in; false when not exactly one row
  // has its GUID. Raises when the flag cannot be read.
  virtual bool TagOverride(std::string_view datasheet, std::string_view guid) = 0;
  // The component's tag inputs loaded into the datasheet's run-time
  // expression, which `tag` becomes; false after a warning.
  virtual bool ReadTagInputs(std::string_view datasheet, std::string_view guid,
                             CTagExpressionPtr& tag) = 0;
  // The same from the component's current row snapshot, with `counter` in
  // place of the stored counter when given; false, with nothing changed,
  // when the snapshot cannot answer it.
  virtual bool TagInputsFromSnapshot(std::string_view datasheet, std::string_view guid,
                                     CTagExpressionPtr& tag, const std::int32_t* counter) = 0;
  // Reads the tag inputs again, works the tag out and writes both tag columns.
  virtual void StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet,
                              std::string_view guid) = 0;
  // A nested write of values to components of a datasheet. Raises the
  // member error of SetFieldValues for that datasheet.
  virtual void WriteNested(std::string_view datasheet, GroupedValues& components) = 0;
  // When true, written values are not passed on to associated components.
  virtual bool CascadeMode() const = 0;

 protected:
  ~IFieldWriteContext() = default;
};

}  // namespace ledgery
