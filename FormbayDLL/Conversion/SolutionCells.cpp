// SolutionCells: the rows of a converted shape's type and its cell table.
#include "FormbayDLL/Conversion/SolutionCells.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/AutomationError.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Tavlo/Formula/Formula.h"

namespace formbay {

// The named and unnamed rows each type's cell table fills.

// What a type's builder makes, in this order: its named user rows, the
// "Association" connection row, the menu rows, the control rows and, for
// the two-dimensional types, the association line and the line-guard row.
struct SolutionCells::RowBuilder {
  // This also decides whether the geometry and line-guard rows are made: AddRows returns before
  // them for a one-dimensional type.
  bool oneDimensional;
  // Each name must be one that SolutionRows has a member for, because AddRows stores the new row's
  // index through the pointer found under that name.
  std::vector<std::string_view> userRows;  // section 242
  bool association;                        // section 7
  // Menu and control rows have no names and their indexes are not kept, so the type's cell table
  // must address them by fixed numbers that fit these counts.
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

// Cell addresses are 16-bit, so an index is checked before it is narrowed: 32767 passes, while
// 32768 or -1 raises an overflow instead of addressing a wrong row.
std::int16_t Row16(std::int32_t row) {
  if (row < 0 || row > std::numeric_limits<std::int16_t>::max()) ole::Raise(ole::rt::kOverflow);
  return static_cast<std::int16_t>(row);
}

}  // namespace

// This must run before the type's cells are written, since the table finds its named rows through
// rows_. Members that this builder does not set keep the index from an earlier shape, so a table
// may name just the rows its own builder makes.
void SolutionCells::AddRows(tavlo::TavloShape& shape, const RowBuilder& builder) {
  shape.SetOneDimensional(builder.oneDimensional);
  for (std::string_view name : builder.userRows)
    *rows_.Member(name) = Row16(shape.InsertNamedRow(kSectionUser, std::string(name), 0));
  if (builder.association)
    rows_.Association = Row16(shape.InsertNamedRow(kSectionConnections, "Association", 0));
  shape.InsertRows(kSectionActions, 0, 0, builder.actionRows);
  shape.InsertRows(kSectionControls, 0, 0, builder.controlRows);
  // The two line types, pipeline and signal line, stop here without an association line or a line
  // guard.
  if (builder.oneDimensional) return;
  // The section is appended before its rows are inserted. Row 0 comes first, then the start of the
  // line at row 1 and its end at row 2, so each insert follows the row before it.
  shape.AppendSection(kSectionGeometry);
  shape.InsertRow(kSectionGeometry, 0, 0);
  shape.InsertRow(kSectionGeometry, 1, kRowLineStart);
  shape.InsertRow(kSectionGeometry, 2, kRowLineEnd);
  shape.InsertRow(kSectionLineGuards, 0, 0);
}

// The single builders use the shape without testing it, so a direct caller must pass one that
// exists; AddSolutionRows makes that test for its own calls.
void SolutionCells::AddEquipmentRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_HideTag", "_TagShownInLabel", "_TextCH", "_Action", "_AssocRow", "_AssocStatus",
                       "_ShapeSelected", "_ShowAssocLine"},
                      true, 6, 2});
}

// A pipeline has tag rows and "_Action" but none of the association rows, and accordingly no
// connection row.
void SolutionCells::AddPipelineRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {true, {"_HideTag", "_TagShownInLabel", "_TextCH", "_Action", "_ShapeSelected"}, false, 5, 1});
}

// Valves share the equipment rows but have a cell table of their own. A change to the equipment
// rows must therefore suit both tables.
void SolutionCells::AddValveRows(const std::shared_ptr<tavlo::TavloShape>& newShape) { AddEquipmentRows(newShape); }

// Compared with equipment, this adds "_ResizeWithText" and "_SetWidth" and one more menu row,
// seven instead of six.
void SolutionCells::AddInstrumentRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_HideTag", "_TagShownInLabel", "_TextCH", "_ResizeWithText", "_Action", "_AssocRow",
                       "_AssocStatus", "_ShapeSelected", "_ShowAssocLine", "_SetWidth"},
                      true, 7, 2});
}

// This is the smallest set: three user rows, two menu rows and one control row. It lacks the
// pipeline's "_TagShownInLabel" and "_Action".
void SolutionCells::AddSignalLineRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {true, {"_HideTag", "_TextCH", "_ShapeSelected"}, false, 2, 1});
}

// An annotation carries none of the tag rows, but it keeps the association rows and the two that
// deal with text size and width.
void SolutionCells::AddAnnotationRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_ResizeWithText", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected",
                       "_ShowAssocLine", "_SetWidth"},
                      true, 3, 1});
}

// A label takes the annotation's user rows and adds "_TagField" and "_HideShape". Its menu rows
// rise from three to eight.
void SolutionCells::AddLabelRows(const std::shared_ptr<tavlo::TavloShape>& newShape) {
  AddRows(*newShape, {false,
                      {"_ResizeWithText", "_Action", "_AssocRow", "_AssocStatus", "_ShapeSelected",
                       "_ShowAssocLine", "_TagField", "_HideShape", "_SetWidth"},
                      true, 8, 1});
}

void SolutionCells::AddSolutionRows(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape) {
  if (!newShape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.AddSolutionRows");
  switch (cwShape.ShapeType) {
    case kCWEquipment: AddEquipmentRows(newShape); break;
    case kCWPipeline: AddPipelineRows(newShape); break;
    case kCWValve: AddValveRows(newShape); break;
    case kCWInstrument: AddInstrumentRows(newShape); break;
    case kCWSignalLine: AddSignalLineRows(newShape); break;
    // The kind matters for annotations alone. A kind other than these two gets no rows, and
    // SetFormulas later refuses it because it has no table either.
    case kCWAnnotation:
      if (cwShape.SpecialShape == kCWStandardAnnotation) AddAnnotationRows(newShape);
      else if (cwShape.SpecialShape == kCWAutomaticLabel) AddLabelRows(newShape);
      break;
    default: break;
  }
  // A type outside the range from equipment to signal line leaves the page alone too. The test
  // relies on the order of the type constants, so a new type has to be placed with that in mind.
  if (cwShape.ShapeType < kCWEquipment || cwShape.ShapeType > kCWSignalLine) return;
  const auto parent = newShape->Parent();
  // The page row's index is recorded just when the parent is a sheet. SetFormulas makes the same
  // test before using it, so the shape must not change parents between the two calls.
  if (!parent || parent->Type() != tavlo::TavloShape::kTypeSheet) return;
  // A page that has the switch keeps its one row.
  rows_.PageHideTag = parent->HasCell("User._HideTag")
                          ? Row16(parent->RowOfCell("User._HideTag"))
                          : Row16(parent->InsertNamedRow(kSectionUser, "_HideTag", 0));
}

// The cell tables written into a converted shape.

namespace {

constexpr std::int32_t kBulkFlags = 10;
constexpr std::int32_t kRowNoTable = 4501;

// A text of the string table for a formula; a row the table lacks is an
// error, so no cell of the table reaches the shape.
std::string TableText(const DialogsPart& part, std::int16_t row) {
  if (!part.StringTable().Has(row))
    ole::Raise(ole::ObjectError(row), "CConvertShapes.SetFormulas",
               "The string table has no text " + std::to_string(row) + ".");
  return part.LoadResString(row);
}

// The cell table of a type and kind; null for the jumper and for a type
// without a table.
const CellTable* TableOf(std::int32_t type, std::int32_t kind) {
  // Null is the sign for SetFormulas to log and raise. A new type needs a case here as well as in
  // AddSolutionRows, or its rows are made and then left without formulas.
  switch (type) {
    case kCWEquipment: return &EquipmentTable();
    case kCWPipeline: return &PipelineTable();
    case kCWValve: return &ValveTable();
    case kCWInstrument: return &InstrumentTable();
    case kCWSignalLine: return &SignalLineTable();
    case kCWAnnotation:
      if (kind == kCWStandardAnnotation) return &AnnotationTable();
      if (kind == kCWAutomaticLabel) return &LabelTable();
      return nullptr;
    default: return nullptr;
  }
}

ole::SafeArray Addresses(std::initializer_list<std::int16_t> numbers) {
  ole::SafeArray addresses = ole::SafeArray::Vector(1, static_cast<std::int32_t>(numbers.size()), ole::vtInteger);
  std::int32_t i = 1;
  for (std::int16_t n : numbers) addresses.Set(i++, ole::Variant(n));
  return addresses;
}

}  // namespace

void SolutionCells::TableCells(const CellTable& table, ole::SafeArray& src, ole::SafeArray& formulas) {
  // Build asks the first function for row indexes and the second for texts, and either may raise.
  // The caller's arrays are assigned after Build returns, so a failure leaves them as they were.
  CellArrays arrays = table.Build(
      [this](std::string_view rowName) {
        const std::int16_t* member = rows_.Member(rowName);
        // A name that SolutionRows does not know is an error in the table itself. Raising here
        // keeps the formulas from landing in an unrelated row.
        if (!member) ole::Raise(ole::rt::kInvalidCall, "CConvertShapes.SetFormulas", "No row " + std::string(rowName) + ".");
        return *member;
      },
      [this](std::int16_t row) { return TableText(*this, row); });
  src = std::move(arrays.addresses);
  formulas = std::move(arrays.formulas);
}

// This and the six methods after it return the arrays without writing them. The matching row
// builder must have run last on this object; SetFormulas calls TableCells directly instead.
void SolutionCells::EquipmentCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(EquipmentTable(), src, formulas);
}
void SolutionCells::ValveCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(ValveTable(), src, formulas);
}
void SolutionCells::InstrumentCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(InstrumentTable(), src, formulas);
}
void SolutionCells::PipelineCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(PipelineTable(), src, formulas);
}
void SolutionCells::SignalLineCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(SignalLineTable(), src, formulas);
}
void SolutionCells::AnnotationCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(AnnotationTable(), src, formulas);
}
void SolutionCells::LabelCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(LabelTable(), src, formulas);
}

void SolutionCells::SetFormulas(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape) {
  if (!newShape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.SetFormulas");
  // The table is chosen before anything is written, so a shape of an unsupported type or kind
  // reaches the error below unchanged.
  const CellTable* table = TableOf(cwShape.ShapeType, cwShape.SpecialShape);
  if (!table) {
    // The details record both the type and the kind, because an annotation can fail on its kind
    // although its type is known.
    const std::string text = LoadResString(str::kUnknownKesmarType) + newShape->Name();
    LogItem(KSLogTypeError, text,
            "CConvertShapes.SetFormulas\r\nNewShape.Name = " + newShape->Name() +
                "\r\nCWShape.ShapeType = " + std::to_string(cwShape.ShapeType) +
                "\r\nCWShape.SpecialShape = " + std::to_string(cwShape.SpecialShape));
    ole::Raise(ole::ObjectError(kRowNoTable), "CConvertShapes.SetFormulas", text);
  }
  ole::SafeArray src;
  ole::SafeArray formulas;
  // All addresses and texts are worked out before the write, so a missing row name or text raises
  // while the shape is still untouched.
  TableCells(*table, src, formulas);
  newShape->WriteFormulas(src, formulas, kBulkFlags);
  // Lines run from (0, 1) to (1, 0). The end points are set after the bulk write, so the table's
  // formulas cannot replace them.
  if (cwShape.ShapeType == kCWPipeline || cwShape.ShapeType == kCWSignalLine) {
    newShape->MoveBegin(0, 1);
    newShape->MoveEnd(1, 0);
  }
  // This platform's CAD converter reads DXF only, the DWG family.
  if (cwShape.FileType == kCWFromDwgFamily) ClearCadLineCell(newShape);
  // AddSolutionRows made or found the page row, and its index is used here. Cell 0 gets "0" and
  // cell 1 the prompt, quoted because a formula takes bare text as an expression. Each further
  // shape on the same page writes these two cells again.
  const auto parent = newShape->Parent();
  if (!parent || parent->Type() != tavlo::TavloShape::kTypeSheet) return;
  parent->WriteFormulas(
      Addresses({242, rows_.PageHideTag, 0, 242, rows_.PageHideTag, 1}),
      ole::SafeArray::Of({ole::Variant("0"), ole::Variant(tavlo::QuoteText(
                                                 TableText(*this, str::kTagsOnPagePrompt)))}),
      kBulkFlags);
}

void SolutionCells::ClearCadLineCell(const std::shared_ptr<tavlo::TavloShape>& shape) {
  // The three numbers are one address, section 1, row 3, cell 2, so a single formula goes with
  // them. The shape is written before its children, down to the deepest level.
  shape->WriteFormulas(Addresses({1, 3, 2}), ole::SafeArray::Of({ole::Variant("0")}), kBulkFlags);
  for (const auto& sub : shape->Children()) ClearCadLineCell(sub);
}

}  // namespace formbay
