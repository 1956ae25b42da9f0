/*
 * Translates between the shape data string a host shape carries and the wizard's own shape types
 * and kinds, and reads a shape's custom-property rows into records. The classification functions
 * and the Old getters each parse the string afresh, so they follow changes made to the shape in
 * between. Reading custom properties instead takes a snapshot, which stays as it was until the
 * next call.
 */
#include "FormbayDLL/Conversion/CCWShape.h"

#include <algorithm>

#include "Automation/SafeArray.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShape.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {
namespace {

constexpr int kSectionCustomProps = 243;

std::shared_ptr<ledgery::CShapeParser> Parsed(std::string_view data3) {
  auto parser = std::make_shared<ledgery::CShapeParser>();
  parser->SetData3(data3);
  return parser;
}

// Turns a missing host shape into an automation error that callers can catch, instead of a null
// dereference.
const tavlo::TavloShape& Source(const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CCWShape", "The conversion shape has no host shape.");
  return *shape;
}

}  // namespace

std::string CCWShape::ShapeTypeName(const DialogsPart& part) const {
  switch (ShapeType) {
    case kCWEquipment: return part.LoadResString(str::kEquipment);
    case kCWPipeline: return part.LoadResString(str::kPipeline);
    case kCWValve: return part.LoadResString(str::kValve);
    case kCWInstrument: return part.LoadResString(str::kInstrument);
    case kCWAnnotation: return part.LoadResString(str::kAnnotation);
    case kCWSignalLine: return part.LoadResString(str::kSignalLine);
    default: return {};
  }
}

std::int16_t CCWShape::OldShapeType() const { return Parsed(Source(TavloShape).Data3())->ShapeType(); }
std::int16_t CCWShape::OldBehaviour() const { return Parsed(Source(TavloShape).Data3())->Behavior(); }
double CCWShape::OldVersion() const { return Parsed(Source(TavloShape).Data3())->Version(); }

void CCWShape::GetCustomProps(const DialogsPart& part, const std::string& title) {
  // A fresh list keeps a repeated read from doubling the rows; a holder of the earlier list keeps
  // it unchanged.
  CustomProps = std::make_shared<CCWCustomProps>();
  bool shown = false;
  // Runs one step; the first failure of the call is shown, every failure
  // leaves the step's value at its default.
  const auto step = [&](const auto& run) {
    try {
      run();
    } catch (const std::exception& e) {
      if (shown) return;
      shown = true;
      (void)part.ShowMessage(
          part.LoadResString(str::kCustomPropertiesReadFailed) + DescriptionOf(e),
          corva::kMbExclamation, title);
    }
  };
  std::int32_t rows = 0;  // an unreadable count reads no rows
  // Also the null check for the loop: without a host shape this step fails, rows stays 0, and the
  // direct uses of TavloShape below are not reached.
  step([&] { rows = Source(TavloShape).RowCount(kSectionCustomProps); });
  for (std::int32_t r = 0; r < rows; ++r) {
    std::string format, type, value;
    step([&] {
      // One host call reads three cells, each asked for as section, row, cell. Cells 3, 5 and 0
      // come back in that order as format, type and value, so the request and the three reads
      // below must change together.
      const ole::SafeArray formulas = TavloShape->ReadFormulas(ole::SafeArray::Of(
          {ole::Variant(kSectionCustomProps), ole::Variant(r), ole::Variant(3), ole::Variant(kSectionCustomProps),
           ole::Variant(r), ole::Variant(5), ole::Variant(kSectionCustomProps), ole::Variant(r), ole::Variant(0)}));
      format = formulas.At(formulas.LBound()).ToText();
      type = formulas.At(formulas.LBound() + 1).ToText();
      value = formulas.At(formulas.LBound() + 2).ToText();
    });
    std::shared_ptr<CCWCustomProp> prop;
    step([&] { prop = CustomProps->Add(0); });
    // Without a record there is nowhere to store the row, so the loop moves on to the next one.
    if (!prop) continue;
    // Keeps the host's row number from 0, while the list counts its records from 1: row 0 is
    // normally record 1.
    prop->PropRow = static_cast<std::int16_t>(r);
    step([&] { prop->PropName = TavloShape->CellAt(kSectionCustomProps, r, 2)->RowLabel(); });
    prop->PropFormat = format;
    // An empty type formula means 0 and is not treated as a failure; text that cannot be converted
    // leaves the default 0.
    step([&] { prop->PropType = type.empty() ? std::int16_t{0} : ole::Variant(type).ToInt16(); });
    prop->PropValue = value;
  }
  ReadProps = true;
}

// Behaviour matters only for process and annotation data. Annotation data with pipeline behaviour
// gives 5 here and -1 from CWSpecialShape; the conversion compares both results with the chosen
// values to see whether a shape is unchanged.
std::int16_t CCWShape::CWShapeType(std::string_view data3) {
  const auto parser = Parsed(data3);
  switch (parser->ShapeType()) {
    case ledgery::pidTypeProcess:
      switch (parser->Behavior()) {
        case ledgery::pidBehavPipeline: return kCWPipeline;
        case ledgery::pidBehavSnapped: return kCWValve;
        case ledgery::pidBehavOffset: return kCWInstrument;
        default: return kCWEquipment;
      }
    case ledgery::pidTypeProxy:
    case ledgery::pidTypeJumper:
    case ledgery::pidTypeDivider: return kCWAnnotation;
    case ledgery::pidTypeAnnotation:
      return parser->Behavior() == ledgery::pidBehavPipeline ? kCWSignalLine : kCWAnnotation;
    default: return kCWTypeNone;
  }
}

std::int16_t CCWShape::CWSpecialShape(std::string_view data3) {
  const auto parser = Parsed(data3);
  switch (parser->ShapeType()) {
    case ledgery::pidTypeProxy: return kCWAutomaticLabel;
    case ledgery::pidTypeJumper: return kCWJumper;
    case ledgery::pidTypeAnnotation:
      return parser->Behavior() == ledgery::pidBehavPipeline ? kCWKindSignalLine : kCWStandardAnnotation;
    // Process and divider data land here too, so a divider is type 4 with kind 0, the same pair as
    // a plain annotation.
    default: return kCWStandardAnnotation;
  }
}

// Accepts the same five types that CWShapeType maps to something other than kCWTypeNone; a type
// added to one belongs in the other, since migration converts only what passes here.
bool IsSolutionShapeType(std::int16_t pidShapeType) {
  switch (pidShapeType) {
    case ledgery::pidTypeProcess:
    case ledgery::pidTypeProxy:
    case ledgery::pidTypeAnnotation:
    case ledgery::pidTypeJumper:
    case ledgery::pidTypeDivider: return true;
    default: return false;
  }
}

// Compares display text loaded from the string table, not type numbers. An empty typeName matches
// a record that has no type.
bool CCWShapes::IsMember(const DialogsPart& part, std::string_view typeName) const {
  return std::any_of(std::make_reverse_iterator(end()), std::make_reverse_iterator(begin()),
                     [&](const auto& record) { return record->ShapeTypeName(part) == typeName; });
}

}  // namespace formbay
