// CCWField: one field of a datasheet of the conversion, existing or to be made.
#pragma once

#include <string>

#include "FormbayDLL/Conversion/CCWCollection.h"

namespace formbay {

class CCWField : public CCWRecord {
 public:
  std::string FieldName;
  bool NewField = false;     // made by the conversion
  std::string ControlList;   // the value list of a new field from a list property, else ""
  std::string ControlType;   // a new field's control kind in decimal: "101" drop-down, "100" edit box
};

// The fields of one datasheet, keyed "FD0001"...
class CCWFields : public CCWCollection<CCWField> {
 public:
  CCWFields() : CCWCollection("FD") {}
};

}  // namespace formbay
