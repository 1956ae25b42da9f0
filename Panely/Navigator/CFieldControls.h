// CFieldControls: the navigator's field controls, Forms controls inserted as
// embedded-control shapes on the datasheet page, laid exactly over a field
// shape's value sub-shape ("Fsv1") and unit sub-shape ("Fsu1") and styled
// like the text they cover; their removal, the write-back of texts into the
// sub-shapes, and the reload of a value control from its field shape. It
// reads the field shapes with the navigator's shape parser and connects the
// controls it makes to the navigator's sinks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forms/Common/WindowDefs.h"

namespace tavlo {
class TavloPage;
class TavloShape;
class TavloShapes;
}  // namespace tavlo

namespace panely {

class CControlSinks;
class ShapeParserLink;

// dsFieldTypes of a datasheet field shape.
enum dsFieldTypes : std::int16_t {
  dsEditWU = 0,
  dsDropdownWU = 1,
  dsCheckWU = 2,
  dsEdit = 100,
  dsDropdown = 101,
  dsCheck = 102,
};

class CFieldControls {
 public:
  // Which control or sub-shape: the value or the unit.
  enum Which { kValue = 1, kUnit = 2 };

  CFieldControls(ShapeParserLink& parser, CControlSinks& sinks, forms::Instance resource);
  CFieldControls(const CFieldControls&) = delete;
  CFieldControls& operator=(const CFieldControls&) = delete;

  // The page the controls go on, with its shapes; raises when the page has
  // no shapes. Reset lets go of both.
  void SetPage(std::shared_ptr<tavlo::TavloPage> page);
  void ResetPage();
  std::shared_ptr<tavlo::TavloShape> ShapeByNumber(std::int16_t shapeId) const;
  void SetUnitChangeAllowed(bool allowed) { unitChangeAllowed_ = allowed; }

  // The shape IDs of the placed controls, -1 for none.
  std::int16_t ValueControl() const { return valueControl_; }
  std::int16_t UnitControl() const { return unitControl_; }
  void ForgetControls() { valueControl_ = unitControl_ = -1; }

  // The field's dsFieldTypes, -1 for a shape that is no datasheet field.
  std::int16_t ReadFieldType(const std::shared_ptr<tavlo::TavloShape>& field, bool& isTag);
  bool CreateValueControl(const std::shared_ptr<tavlo::TavloShape>& field, std::int16_t type,
                          bool isTag);
  bool CreateUnitControl(const std::shared_ptr<tavlo::TavloShape>& field);
  void DeleteControl(std::int32_t which);
  void WriteSubShapeText(const std::shared_ptr<tavlo::TavloShape>& field, const std::string& text,
                         std::int32_t which);
  void RefreshValueControl(std::int16_t kind, const std::shared_ptr<tavlo::TavloShape>& field);

 private:
  // Where a control goes: the field shape's placement (LayoutFieldShape).
  struct ControlLayout {
    double pinX = 0, pinY = 0, width = 0, height = 0, horzAlign = 0;
  };

  bool LayoutFieldShape(const std::shared_ptr<tavlo::TavloShape>& field,
                        const std::shared_ptr<tavlo::TavloShape>& control, std::int32_t which,
                        ControlLayout& layout);
  double TextHeightOf(const std::shared_ptr<tavlo::TavloShape>& field);

  ShapeParserLink& parser_;
  CControlSinks& sinks_;
  std::string tagFieldName_;  // string 40013 "Tag"
  std::string controlFont_;   // string 90 "Arial"
  bool unitChangeAllowed_ = true;
  std::int16_t valueControl_ = -1;
  std::int16_t unitControl_ = -1;
  std::shared_ptr<tavlo::TavloPage> page_;
  std::shared_ptr<tavlo::TavloShapes> pageShapes_;
};

}  // namespace panely
