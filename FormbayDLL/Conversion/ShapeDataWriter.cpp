// ShapeDataWriter: the shape data string of a converted shape.
#include "FormbayDLL/Conversion/ShapeDataWriter.h"

#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"

namespace formbay {
namespace {

// A shape data string separates its parts with control characters (3, 5
// and 6), so a name holding any control character would read back as
// something else.
bool Carriable(std::string_view name) {
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The name as a message can show it: each control character as "<n>".
std::string Shown(std::string_view name) {
  std::string shown;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) shown += "<" + std::to_string(c) + ">";
    else shown += static_cast<char>(c);
  }
  return shown;
}

void Require(std::string_view name, const tavlo::TavloShape& shape) {
  if (Carriable(name)) return;
  ole::Raise(ole::rt::kInvalidCall, "CConvertShapes.WriteShapeData",
             "The shape data of \"" + shape.Name() + "\" cannot hold the name \"" + Shown(name) +
                 "\": it holds a control character.");
}

struct TypeData {
  std::int16_t shapeType;  // 0: not set
  std::int16_t behavior;   // pidBehavNone: not set
  bool component;          // names a datasheet and maps properties
};

TypeData DataOf(const CCWShape& cwShape) {
  using namespace ledgery;
  switch (cwShape.ShapeType) {
    case kCWEquipment: return {pidTypeProcess, pidBehavParent, true};
    case kCWPipeline: return {pidTypeProcess, pidBehavPipeline, true};
    case kCWValve: return {pidTypeProcess, pidBehavSnapped, true};
    case kCWInstrument: return {pidTypeProcess, pidBehavOffset, true};
    case kCWAnnotation:
      switch (cwShape.SpecialShape) {
        case kCWStandardAnnotation: return {pidTypeAnnotation, pidBehavOffset, false};
        case kCWAutomaticLabel: return {pidTypeProxy, pidBehavOffset, false};
        case kCWJumper: return {pidTypeJumper, pidBehavOffset, false};
        default: return {pidTypeNone, pidBehavOffset, false};
      }
    case kCWSignalLine: return {pidTypeAnnotation, pidBehavPipeline, false};
    default: return {pidTypeNone, pidBehavNone, false};
  }
}

}  // namespace

void ShapeDataWriter::WriteShapeData(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape) {
  if (!newShape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.WriteShapeData");
  // A new parser: nothing of the shape's earlier string (GUID, category,
  // associations, group) survives.
  auto parser = std::make_shared<ledgery::CShapeParser>();
  const TypeData data = DataOf(cwShape);
  if (data.shapeType != ledgery::pidTypeNone) parser->SetShapeType(data.shapeType);
  if (data.behavior != ledgery::pidBehavNone) parser->SetBehavior(data.behavior);
  if (data.component) {
    Require(cwShape.DatasheetName, *newShape);
    parser->SetDatasheetName(cwShape.DatasheetName);
    std::vector<std::string> fields;
    std::vector<std::string> props;
    if (cwShape.CustomProps) {
      for (const auto& prop : *cwShape.CustomProps) {
        if (prop->FieldName.empty()) continue;
        Require(prop->FieldName, *newShape);
        Require(prop->PropName, *newShape);
        fields.push_back(prop->FieldName);
        props.push_back(prop->PropName);
      }
    }
    if (!fields.empty()) {
      parser->SetMappedFields(ole::Variant(ole::SafeArray::OfStrings(fields, 1)));
      parser->SetMappedCustProps(ole::Variant(ole::SafeArray::OfStrings(props, 1)));
    }
  }
  newShape->SetData3(parser->Data3());
  for (const auto& sub : newShape->Children()) ClearSubShapeData(sub);
}

void ShapeDataWriter::ClearSubShapeData(const std::shared_ptr<tavlo::TavloShape>& shape) {
  shape->SetData3("");
  for (const auto& sub : shape->Children()) ClearSubShapeData(sub);
}

}  // namespace formbay
