// ShapeParserLink: the shape parser of the database library, created by its
// ProgID and called late bound by member name, as the library sees no
// header of the database library. A member the parser lacks reads as -1 (the
// numbers) or raises the host-call failure (the rest); so does any call the
// parser refuses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Automation/Dispatch.h"

namespace panely {

// List items of the shape data string are separated by this character.
inline constexpr char kListDelimiter = '\x03';

class ShapeParserLink {
 public:
  // Creates "TavloKS6Database.CShapeParser"; raises error kind 13 when the
  // class cannot be created.
  static ShapeParserLink Create();
  ShapeParserLink() = default;
  explicit ShapeParserLink(ole::DispatchPtr parser) : parser_(std::move(parser)) {}

  explicit operator bool() const { return parser_ != nullptr; }
  void Reset() { parser_.reset(); }

  std::string Data3() const;
  void SetData3(std::string_view data);
  void UpdateData();
  std::int16_t ShapeType() const { return Number("ShapeType"); }
  std::int16_t ControlType() const { return Number("ControlType"); }
  std::int16_t ControlIndex() const { return Number("ControlIndex"); }
  std::int16_t UnitIndex() const { return Number("UnitIndex"); }
  void SetControlIndex(std::int16_t index) { PutNumber("ControlIndex", index); }
  void SetUnitIndex(std::int16_t index) { PutNumber("UnitIndex", index); }
  std::string FieldName() const { return Text("FieldName"); }
  std::string ControlList() const { return Text("ControlList"); }
  std::string UnitList() const { return Text("UnitList"); }

 private:
  std::int16_t Number(std::string_view member) const;
  void PutNumber(std::string_view member, std::int16_t value);
  std::string Text(std::string_view member) const;

  ole::DispatchPtr parser_;
};

}  // namespace panely
