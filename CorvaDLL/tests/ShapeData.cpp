#include "ShapeData.h"

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/CShapeParser.h"

namespace corva::test {

void RegisterShapeParser() {
  using ledgery::CShapeParser;
  ole::ClassRegistry::Instance().Register({std::string(CShapeParser::kProgId),
                                           std::string(CShapeParser::kClassId), "CShapeParser",
                                           [] { return std::make_shared<CShapeParser>(); }});
}

std::string Data3(int shapeType, const std::string& guid, int behavior,
                  const std::string& mappedProperty) {
  ledgery::CShapeParser parser;
  parser.SetShapeType(static_cast<std::int16_t>(shapeType));
  parser.SetBehavior(static_cast<std::int16_t>(behavior));
  parser.SetGUID(guid);
  if (shapeType == 1) {
    parser.SetDatasheetName("Valve");
    parser.SetCategoryName("Valves");
  }
  if (!mappedProperty.empty()) {
    parser.SetMappedCustProps(ole::Variant(ole::SafeArray::OfStrings({mappedProperty})));
    parser.SetMappedFields(ole::Variant(ole::SafeArray::OfStrings({mappedProperty})));
  }
  parser.UpdateData();
  return parser.Data3();
}

std::string Data3Version5(const std::string& guid) {
  return "PID5:1,0,0,Pump,Equipment," + guid + ":";
}

}  // namespace corva::test
