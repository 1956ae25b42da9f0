// CConvertShapes: the named and unnamed rows each type's cell table fills.

#include <limits>
#include <string_view>
#include <vector>

#include "Automation/AutomationError.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"

namespace formbay {

// Turns a row name into the address of the field that holds its index, so AddRows can store
// through it and TableCells can read through it: "_HideTag" gives the address of HideTag. The name
// must match exactly, letter case included, and an unknown one gives null.
std::int16_t* SolutionRows::Member(std::string_view rowName) {
  struct Named {
    std::string_view name;
    std::int16_t SolutionRows::*member;
  };
  // A row that a cell table refers to by name needs an entry here. PageHideTag has none, because
  // it belongs to the page and is set and read directly.
  static constexpr Named kMembers[] = {
      {"Association", &SolutionRows::Association}, {"_Action", &SolutionRows::Action},
      {"_AssocRow", &SolutionRows::AssocRow},       {"_AssocStatus", &SolutionRows::AssocStatus},
      {"_HideShape", &SolutionRows::HideShape},     {"_HideTag", &SolutionRows::HideTag},
      {"_ResizeWithText", &SolutionRows::ResizeWithText}, {"_SetWidth", &SolutionRows::SetWidth},
      {"_ShapeSelected", &SolutionRows::ShapeSelected},   {"_ShowAssocLine", &SolutionRows::ShowAssocLine},
      {"_TagField", &SolutionRows::TagField},       {"_TagShownInLabel", &SolutionRows::TagShownInLabel},
      {"_TextCH", &SolutionRows::TextCH},
  };
  for (const Named& named : kMembers)
    if (named.name == rowName) return &(this->*named.member);
  return nullptr;
}

// What a type's builder makes, in this order: its named user rows, the
// "Association" connection row, the menu rows, the control rows and, for
// the two-dimensional types, the association line and the line-guard row.
struct CConvertShapes::RowBuilder {
  // The builders below fill this struct by position, so the order of the fields must stay as it is
  // or every builder must change with it.
  bool oneDimensional;
  std::vector<std::string_view> userRows;  // section 242
  bool association;                        // section 7
  int actionRows;                          // section 240
  int controlRows;                         // section 9
};

namespace {

constexpr int kSectionLineGuards = 6;
constexpr int kSectionConnections = 7;
constexpr int kSectionControls = 9;
constexpr int kSectionGeometry = 10;
constexpr int kSectionActions = 240;
constexpr int kSectionUser = 242;
constexpr int kRowLineStart = 138;  // the host's row kinds of the association line
constexpr int kRowLineEnd = 139;

// Row indexes are kept in 16 bits: 32767 passes, while 32768 or a negative row raises an overflow
// instead of being cut to a wrong index.
std::int16_t Row16(std::int32_t row) {
  if (row < 0 || row > std::numeric_limits<std::int16_t>::max()) ole::Raise(ole::rt::kOverflow);
  return static_cast<std::int16_t>(row);
}

}  // namespace

// Changes the shape and fills rows_ as it goes, but only for the rows this builder names; the
// other fields keep what an earlier shape left in them.
void CConvertShapes::AddRows(tavlo::TavloShape& shape, const RowBuilder& builder) {
  shape.SetOneDimensional(builder.oneDimensional);
  // Member's answer is used without a null check, so every name in a builder must also stand in
  // its table.
  for (std::string_view name : builder.userRows)
    *rows_.Member(name) = Row16(shape.InsertNamedRow(kSectionUser, std::string(name), 0));
  if (builder.association)
    rows_.Association = Row16(shape.InsertNamedRow(kSectionConnections, "Association", 0));
  shape.InsertRows(kSectionActions, 0, 0, builder.actionRows);
  shape.InsertRows(kSectionControls, 0, 0, builder.controlRows);
  // Pipelines and signal lines stop here, since they get no association line.
  if (builder.oneDimensional) return;
  shape.AppendSection(kSectionGeometry);
  shape.InsertRow(kSectionGeometry, 0, 0);
  // The start row must be in place at index 1 before the end row goes in at index 2.
  shape.InsertRow(kSectionGeometry, 1, kRowLineStart);
  shape.InsertRow(kSectionGeometry, 2, kRowLineEnd);
  shape.InsertRow(kSectionLineGuards, 0, 0);
}

// Eight user rows, the Association row, six menu rows and two control rows. A name that
// EquipmentTable uses must be listed here, or its formulas would go to an index not set for this
// shape.
void CConvertShapes::AddEquipmentRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_HideTag", "_TagShownInLabel", "_TextCH", "_Action", "_AssocRow", "_AssocStatus",
                       "_ShapeSelected", "_ShowAssocLine"},
                      true, 6, 2});
}

// Leaves out the association rows that the two-dimensional types carry, and so has five user rows.
void CConvertShapes::AddPipelineRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {true, {"_HideTag", "_TagShownInLabel", "_TextCH", "_Action", "_ShapeSelected"}, false, 5, 1});
}

// Valves share the equipment rows but have a cell table of their own, so a change to
// AddEquipmentRows must fit ValveTable too.
void CConvertShapes::AddValveRows(const std::shared_ptr<tavlo::TavloShape>& newShape) { AddEquipmentRows(newShape); }

// The eight user rows of equipment plus _ResizeWithText and _SetWidth, with seven menu rows
// instead of six.
void CConvertShapes::AddInstrumentRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_HideTag", "_TagShownInLabel", "_TextCH", "_ResizeWithText", "_Action", "_AssocRow",
                       "_AssocStatus", "_ShapeSelected", "_ShowAssocLine", "_SetWidth"},
                      true, 7, 2});
}

// The smallest set, with three user rows, two menu rows and one control row; it has no _Action
// row.
void CConvertShapes::AddSignalLineRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {true, {"_HideTag", "_TextCH", "_ShapeSelected"}, false, 2, 1});
}

// Has none of the tag rows _HideTag, _TagShownInLabel and _TextCH, so AnnotationTable cannot refer
// to them.
void CConvertShapes::AddAnnotationRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_ResizeWithText", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected",
                       "_ShowAssocLine", "_SetWidth"},
                      true, 3, 1});
}

// The seven user rows of an annotation plus _TagField and _HideShape, and eight menu rows where an
// annotation has three.
void CConvertShapes::AddLabelRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_ResizeWithText", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected",
                       "_ShowAssocLine", "_TagField", "_HideShape", "_SetWidth"},
                      true, 8, 1});
}

// Must run before SetFormulas, which reads the indexes stored here. A type without a case gets no
// rows and raises nothing here; the error comes from SetFormulas, which finds no table for it.
void CConvertShapes::AddSolutionRows(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape) {
  if (!newShape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.AddSolutionRows");
  switch (cwShape.ShapeType) {
    case kCWEquipment: AddEquipmentRows(newShape); break;
    case kCWPipeline: AddPipelineRows(newShape); break;
    case kCWValve: AddValveRows(newShape); break;
    case kCWInstrument: AddInstrumentRows(newShape); break;
    case kCWSignalLine: AddSignalLineRows(newShape); break;
    case kCWAnnotation:
      if (cwShape.SpecialShape == kCWStandardAnnotation) AddAnnotationRows(newShape);
      else if (cwShape.SpecialShape == kCWAutomaticLabel) AddLabelRows(newShape);
      break;
    default: break;
  }
  // This is a range test on the enumeration's values, so a type added or moved there can gain or
  // lose the page switch without any change here.
  if (cwShape.ShapeType < kCWEquipment || cwShape.ShapeType > kCWSignalLine) return;
  const auto parent = newShape->Parent();
  // PageHideTag keeps its earlier value on this way out, which does no harm because SetFormulas
  // leaves at the same test before it reads the index.
  if (!parent || parent->Type() != tavlo::TavloShape::kTypeSheet) return;
  // A page that has the switch keeps its one row.
  rows_.PageHideTag = parent->HasCell("User._HideTag")
                          ? Row16(parent->RowOfCell("User._HideTag"))
                          : Row16(parent->InsertNamedRow(kSectionUser, "_HideTag", 0));
}

}  // namespace formbay
