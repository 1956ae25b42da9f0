// CCWDatasheet: one datasheet offered by the conversion, existing or to be
// made, with its fields; and CCWDatasheets, the list of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "FormbayDLL/Conversion/CCWCollection.h"
#include "FormbayDLL/Conversion/CCWField.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CCWDatasheet : public CCWRecord {
 public:
  std::string Name;
  bool ReadFields = false;            // the existing fields are in Fields
  bool NewDatasheet = false;          // made by the conversion
  std::shared_ptr<CCWFields> Fields;  // given by whoever makes the record

  // Appends the names of the datasheet's fields in the project to Fields
  // and sets ReadFields. When the project cannot give them, the warning
  // 8851 is shown titled `title`, nothing is added and ReadFields stays.
  void GetDatasheetFields(const DialogsPart& part, const std::string& title);
};

// The datasheets of a conversion, keyed "DS0001"...; names compare exactly.
class CCWDatasheets : public CCWCollection<CCWDatasheet> {
 public:
  CCWDatasheets() : CCWCollection("DS") {}
  // Some record has the name (searched from the last record).
  bool IsMember(std::string_view name) const;
  // The ID of the first record with the name; "" when none has it.
  std::string IDfromName(std::string_view name) const;
};

}  // namespace formbay
