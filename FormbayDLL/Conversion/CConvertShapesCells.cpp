// CConvertShapes: the cell tables written into a converted shape.

#include <string>

#include "Automation/AutomationError.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "Tavlo/Formula/Formula.h"

namespace formbay {
namespace {

constexpr std::int32_t kBulkFlags = 10;
constexpr std::int32_t kRowNoTable = 4501;
// Rows of the string table double as error numbers: SetFormulas shows the text of this row, while
// the error it raises carries 4501.
constexpr std::int32_t kRowUnknownType = 8922;
constexpr std::int32_t kRowPagePrompt = 8894;

// A text of the string table for a formula; a row the table lacks is an
// error, so no cell of the table reaches the shape.
std::string TableText(std::int16_t row) {
  if (!StringTable().Has(row))
    ole::Raise(ole::ObjectError(row), "CConvertShapes.SetFormulas",
               "The string table has no text " + std::to_string(row) + ".");
  return LoadResString(row);
}

// The cell table of a type and kind; null for the jumper and for a type
// without a table.
const CellTable* TableOf(std::int32_t type, std::int32_t kind) {
  // Only annotations look at kind: the same type gives the annotation table or the label table,
  // and a kind that is neither gives null. SetFormulas turns null into an error, so a new type
  // needs a case here as well as one in AddSolutionRows.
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

// Builds the one-based array of 16-bit numbers that WriteFormulas takes. The numbers are read in
// threes, as section, row and cell, so their count must be three times that of the formulas: {1,
// 3, 2} names one cell and goes with one formula.
ole::SafeArray Addresses(std::initializer_list<std::int16_t> numbers) {
  ole::SafeArray addresses = ole::SafeArray::Vector(1, static_cast<std::int32_t>(numbers.size()), ole::vtInteger);
  std::int32_t i = 1;
  for (std::int16_t n : numbers) addresses.Set(i++, ole::Variant(n));
  return addresses;
}

}  // namespace

// Build gets two lookups, one from a row name to the index AddRows stored in rows_ and one from a
// string row to its text. AddSolutionRows must have run on the same shape first: a name without a
// member raises, but an index left from an earlier shape is not noticed. The output arrays are
// replaced only after Build has returned, so a failed lookup leaves them as they were.
void CConvertShapes::TableCells(const CellTable& table, ole::SafeArray& src, ole::SafeArray& formulas) {
  CellArrays arrays = table.Build(
      [this](std::string_view rowName) {
        const std::int16_t* member = rows_.Member(rowName);
        if (!member) ole::Raise(ole::rt::kInvalidCall, "CConvertShapes.SetFormulas", "No row " + std::string(rowName) + ".");
        return *member;
      },
      TableText);
  src = std::move(arrays.addresses);
  formulas = std::move(arrays.formulas);
}

// This and the per-type functions after it only fill the arrays and write to no shape. SetFormulas
// does not go through them; it picks its table with TableOf.
void CConvertShapes::EquipmentCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(EquipmentTable(), src, formulas);
}
void CConvertShapes::ValveCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(ValveTable(), src, formulas);
}
void CConvertShapes::InstrumentCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(InstrumentTable(), src, formulas);
}
void CConvertShapes::PipelineCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(PipelineTable(), src, formulas);
}
void CConvertShapes::SignalLineCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(SignalLineTable(), src, formulas);
}
void CConvertShapes::AnnotationCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(AnnotationTable(), src, formulas);
}
void CConvertShapes::LabelCells(ole::SafeArray& src, ole::SafeArray& formulas) {
  TableCells(LabelTable(), src, formulas);
}

// Writes the type's cell table into the shape, then the fixed ends of a line, the CAD cell and
// last the page's switch. The cell addresses come from rows_, so the shape must be the one
// AddSolutionRows handled last.
void CConvertShapes::SetFormulas(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& newShape) {
  if (!newShape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.SetFormulas");
  const CellTable* table = TableOf(cwShape.ShapeType, cwShape.SpecialShape);
  // Reached before anything is written, so a shape of a type without a table keeps its cells.
  if (!table) {
    const std::string text = LoadResString(kRowUnknownType) + newShape->Name();
    LogItem(KSLogTypeError, text,
            "CConvertShapes.SetFormulas\r\nNewShape.Name = " + newShape->Name() +
                "\r\nCWShape.ShapeType = " + std::to_string(cwShape.ShapeType) +
                "\r\nCWShape.SpecialShape = " + std::to_string(cwShape.SpecialShape));
    ole::Raise(ole::ObjectError(kRowNoTable), "CConvertShapes.SetFormulas", text);
  }
  ole::SafeArray src;
  ole::SafeArray formulas;
  // All rows and texts are resolved here, ahead of the write, so a missing one raises while the
  // shape's cells are still unchanged.
  TableCells(*table, src, formulas);
  newShape->WriteFormulas(src, formulas, kBulkFlags);
  // Both line types get the same ends, (0, 1) and (1, 0), wherever they ran before. This holds for
  // migrated lines too, because ConvertInPlace also comes through here.
  if (cwShape.ShapeType == kCWPipeline || cwShape.ShapeType == kCWSignalLine) {
    newShape->MoveBegin(0, 1);
    newShape->MoveEnd(1, 0);
  }
  // This platform's CAD converter reads DXF only, the DWG family.
  if (cwShape.FileType == kCWFromDwgFamily) ClearCadLineCell(newShape);
  // A shape whose parent is not a sheet, such as one inside a group, ends here. AddSolutionRows
  // makes the same test before it sets PageHideTag.
  const auto parent = newShape->Parent();
  if (!parent || parent->Type() != tavlo::TavloShape::kTypeSheet) return;
  // Six numbers address two cells of the switch's row: cell 0 gets 0 and cell 1 gets the prompt.
  // The prompt is quoted because the cells take formulas, and bare text would not be read as a
  // string.
  parent->WriteFormulas(Addresses({242, rows_.PageHideTag, 0, 242, rows_.PageHideTag, 1}),
                        ole::SafeArray::Of({ole::Variant("0"), ole::Variant(tavlo::QuoteText(TableText(kRowPagePrompt)))}),
                        kBulkFlags);
}

// Writes 0 to the one cell at section 1, row 3, cell 2, first on the shape itself and then on its
// children at every depth. The recursion ends at shapes without children.
void CConvertShapes::ClearCadLineCell(const std::shared_ptr<tavlo::TavloShape>& shape) {
  shape->WriteFormulas(Addresses({1, 3, 2}), ole::SafeArray::Of({ole::Variant("0")}), kBulkFlags);
  for (const auto& sub : shape->Children()) ClearCadLineCell(sub);
}

}  // namespace formbay
