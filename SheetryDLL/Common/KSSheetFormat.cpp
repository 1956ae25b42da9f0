/*
 * Keeps recorded field shapes in a plain vector, searched from end to end by GUID or drawing ID,
 * and writes project values into their text. Record goes through Remove first, which is what keeps
 * each GUID unique. Synchronize reads the entries through Item and leaves the register itself
 * unchanged.
 */
#include "SheetryDLL/Common/KSSheetFormat.h"

#include <algorithm>

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace sheetry {

const KSSheetFormat& SheetFormats::Item(std::int32_t position) const {
  // Position 1 reads records_[0]; 0 and Count() + 1 both raise the subscript error.
  if (position < 1 || position > Count()) ole::Raise(ole::rt::kSubscript, "SheetFormats::Item");
  return records_[static_cast<std::size_t>(position - 1)].second;
}

void SheetFormats::Record(const std::string& guid, KSSheetFormat record) {
  Remove(guid);
  records_.emplace_back(guid, std::move(record));
}

void SheetFormats::Remove(std::string_view guid) {
  std::erase_if(records_, [guid](const auto& entry) { return entry.first == guid; });
}

void SheetFormats::RemoveDrawing(std::string_view drawingId) {
  std::erase_if(records_,
                [drawingId](const auto& entry) { return entry.second.DrawingID == drawingId; });
}

void SheetFormats::Synchronize(const ole::Collection& values) const {
  const std::int32_t count = Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    try {
      const KSSheetFormat& field = Item(i);
      // A parser of its own for each field: an unreadable string must not
      // leave the field name of the one before.
      ledgery::CShapeParser parser;
      parser.SetData3(field.Shape->Data3());
      // The type is read from the shape's present data, not from when it was recorded.
      if (parser.ShapeType() != ledgery::pidTypeSheetField || parser.FieldName().empty()) continue;
      const ole::Variant* value = values.Find(parser.FieldName());
      // A name absent from the values leaves the shown text standing instead of blanking it.
      if (!value) continue;
      field.Shape->SubShapes()->Item(ole::Variant("FSV1"))->SetText(value->ToText());
    } catch (const std::exception&) {  // a field shape or sub-shape that is gone
    }
  }
}

}  // namespace sheetry
