// Enumerations of the database library's type library: the kinds of
// engineering shape and drawing, shape behaviours, datasheet field controls
// and field filters. They cross the automation boundary as numbers.
#pragma once

#include <cstdint>

namespace ledgery {

// What kind of solution shape a shape data string describes.
enum pidShapeType : std::int16_t {
  pidTypeNone = 0,
  pidTypeProcess = 1,
  pidTypeProxy = 2,
  pidTypeAnnotation = 3,
  pidTypeDatasheetField = 4,
  pidTypeListField = 5,
  pidTypeSheetField = 6,
  pidTypeJumper = 7,
  pidTypeDivider = 8,
};

// The kind of document a shape type belongs on.
enum pidDrawingTypes : std::int16_t {
  pidDwgTypeNone = 0,
  pidDwgTypeDrawing = 1,
  pidDwgTypeDatasheet = 2,
  pidDwgTypeList = 3,
  pidDwgTypeSheetFormat = 4,
};

// How a drawing shape follows the shape it lies on.
enum pidBehavior : std::int16_t {
  pidBehavNone = -1,
  pidBehavParent = 0,
  pidBehavPipeline = 1,
  pidBehavSnapped = 2,
  pidBehavOffset = 3,
};

// The control that shows a datasheet field.
enum dsFieldTypes : std::int32_t {
  dsEditWU = 0,
  dsDropdownWU = 1,
  dsCheckWU = 2,
  dsEdit = 100,
  dsDropdown = 101,
  dsCheck = 102,
};

// Which fields a field list selects.
enum dbFieldFilters : std::int32_t {
  dbAll = 0,
  dbQuickData = 1,
  dbTagMembers = 2,
  dbTabStop = 3,
  dbComplete = 4,
};

}  // namespace ledgery
