// ShapeParser: the database library's shape data parser (CShapeParser, ProgID
// "TavloKS6Database.CShapeParser") as the core uses it. The core cannot see
// that library's headers (it links against the core), so it makes the
// parser by its ProgID and reads its properties by name. One parser per use.
// Private to the core library.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Dispatch.h"

namespace corva {

inline constexpr const char* kShapeParserProgId = "TavloKS6Database.CShapeParser";

class ShapeParser {
 public:
  ShapeParser();  // raises when the parser cannot be made

  // Parses a shape data string.
  void SetData3(const std::string& data3);
  // The string as the parser writes it back ("PID" alone when empty).
  std::string Data3() const;
  std::int16_t ShapeType() const;    // pidShapeType
  std::int32_t DrawingType() const;  // pidDrawingTypes
  std::int16_t Behavior() const;     // pidBehavior
  double Version() const;
  std::string GUID() const;
  ole::Variant MappedCustProps() const;  // 0-based text array

 private:
  ole::Variant Get(const char* name) const;
  ole::DispatchPtr parser_;
};

}  // namespace corva
