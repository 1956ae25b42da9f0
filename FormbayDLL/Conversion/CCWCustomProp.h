// CCWCustomProp: one custom-property row of a shape being converted, with
// the datasheet field it is assigned to.
#pragma once

#include <cstdint>
#include <string>

#include "FormbayDLL/Conversion/CCWCollection.h"

namespace formbay {

class CCWCustomProp : public CCWRecord {
 public:
  std::string PropName;       // the row's name
  std::string FieldName;      // the field it is assigned to; "" for none
  std::int16_t PropRow = 0;   // the row in the custom-property section, from 0
  std::int16_t PropType = 0;  // the host's type number (1 and 4: lists, items in PropFormat); 0 when empty
  std::string PropFormat;     // the formula of the format cell
  std::string PropValue;      // the formula of the value cell
};

// The custom properties of one shape, keyed "CP0001"...
class CCWCustomProps : public CCWCollection<CCWCustomProp> {
 public:
  CCWCustomProps() : CCWCollection("CP") {}
};

}  // namespace formbay
