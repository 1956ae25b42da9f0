/*
 * Takes down parts of a shape's look by bulk reads of its cells and writes them back onto a
 * converted shape. ExamineShape fills the fields through the Record methods, ChangeShape may then
 * point shape_ at the converted shape, and ResetShape runs the steps its flags select. The steps
 * share the recorded control rows: restoring the text position can remove a row and renumber the
 * association control, which the following step relies on.
 */
#include "FormbayDLL/Conversion/CMigrateShape.h"

#include <cctype>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/FormbayStrings.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

constexpr std::int32_t kUnitGeometry = 32;  // inches, as geometry is read
constexpr std::int32_t kUnitInches = 65;
constexpr std::int32_t kBulkFlags = 10;

// A template because local lists use Src while the fields use the private Cell of the class; both
// have section, row and cell. The cells {1, 2, 0} and {1, 2, 1} become 1, 2, 0, 1, 2, 1 at indexes
// 1 to 6.
template <class Cells>
ole::SafeArray Addresses(const Cells& cells) {
  ole::SafeArray addresses = ole::SafeArray::Vector(1, static_cast<std::int32_t>(3 * cells.size()), ole::vtInteger);
  std::int32_t i = 1;
  for (const auto& c : cells) {
    addresses.Set(i++, ole::Variant(c.section));
    addresses.Set(i++, ole::Variant(c.row));
    addresses.Set(i++, ole::Variant(c.cell));
  }
  return addresses;
}

struct Src {
  std::int16_t section, row, cell;
};

std::vector<std::string> FormulasOf(tavlo::TavloShape& shape, const ole::SafeArray& addresses) {
  return shape.ReadFormulas(addresses).ToStrings();
}

ole::SafeArray Formulas(const std::vector<std::string>& formulas) { return ole::SafeArray::OfStrings(formulas, 1); }

// The page position of a point (x, y) of the shape's cells (section 9 or
// the text pin), read as the host reads geometry.
tavlo::Point PagePoint(tavlo::TavloShape& shape, std::int16_t section, std::int16_t row, std::int16_t cellX,
                       std::int16_t cellY) {
  const std::vector<Src> cells = {{section, row, cellX}, {section, row, cellY}};
  const ole::SafeArray values = shape.ReadValues(Addresses(cells), 0, ole::Variant(kUnitGeometry));
  // The elements are found from LBound, so the result does not depend on the lower bound of the
  // array the host returns.
  return shape.ToPage({values.At(values.LBound()).ToDouble(), values.At(values.LBound() + 1).ToDouble()});
}

// Turns the page point into the local coordinates of the shape as it is now, then writes x to cell
// 0 and y to cell 1 of the row. The point therefore keeps its place on the page even if the
// shape's own coordinate system has changed since the reading.
void WritePoint(tavlo::TavloShape& shape, std::int16_t section, std::int16_t row, tavlo::Point page,
                const ole::Variant& units) {
  const tavlo::Point local = shape.FromPage(page);
  const std::vector<Src> cells = {{section, row, 0}, {section, row, 1}};
  shape.WriteValues(Addresses(cells), ole::SafeArray::Of({ole::Variant(local.x), ole::Variant(local.y)}), units, 2);
}

// True only when the number takes up the whole text: "3" passes, while "3 in" and empty text do
// not. Text that is no number or is out of range for a double makes stod throw, which also gives
// false. After trailing characters value is already overwritten, so it counts only when the result
// is true.
bool Numeric(const std::string& text, double& value) {
  if (text.empty()) return false;
  try {
    std::size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Clear also creates the parser, so Data3() has an object to refer to before a shape is examined.
CMigrateShape::CMigrateShape(DialogsContextRef context) : DialogsPart(std::move(context)) {
  Clear();
}

void CMigrateShape::Clear() {
  shape_.reset();
  hasMaster_ = false;
  data3_ = std::make_shared<ledgery::CShapeParser>();
  textCtrlRow_ = assocCtrlRow_ = -1;
  textCtrlX_ = textCtrlY_ = assocCtrlX_ = assocCtrlY_ = -1;
  // Empty cell lists make the line and text format steps do nothing, just as an association row of
  // -1 does for its control.
  lineFormulas_.clear();
  lineCells_.clear();
  textFormatFormulas_.clear();
  textFormatCells_.clear();
}

void CMigrateShape::ExamineShape(const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (!shape) return;
  try {
    shape_ = shape;
    data3_->SetData3(shape->Data3());
    hasMaster_ = shape->Master() != nullptr;
    // For a type refused here the shape, its parsed data and the master flag stay recorded, but
    // none of the Record methods below runs.
    if (!IsSolutionShapeType(data3_->ShapeType())) return;
    RecordAssocControl();
    RecordText();
    RecordLayers();
    RecordAssocLine();
    RecordTextFormat();
  } catch (const std::exception&) {
    Clear();
  }
}

std::shared_ptr<tavlo::TavloShape> CMigrateShape::TextShape() const {
  const double version = data3_->Version();
  if (version == 6) return shape_;
  if (version != 5) return nullptr;
  try {
    // A null from ByKey and an exception lead to the same fallback, the shape itself.
    if (auto text = shape_->SubShapes()->ByKey("Text")) return text;
  } catch (const std::exception&) {
    // No "Text" sub-shape: the text lay in the shape itself.
  }
  return shape_;
}

void CMigrateShape::RecordAssocControl() {
  if (!shape_->HasCell("User._AssocRow")) return;
  double row = 0;
  if (!Numeric(shape_->CellByName("User._AssocRow")->ValueText(ole::Variant(0)), row)) return;
  assocCtrlRow_ = ole::Variant(row).ToInt16();
  // The user cell counts rows from 1, the cell addresses from 0: a value of 3 reads row 2 of
  // section 9.
  const tavlo::Point at = PagePoint(*shape_, 9, static_cast<std::int16_t>(assocCtrlRow_ - 1), 0, 1);
  assocCtrlX_ = at.x;
  assocCtrlY_ = at.y;
}

void CMigrateShape::RecordText() {
  const auto textShape = TextShape();
  if (!textShape) return;
  text_ = textShape->Text();
  // The pin of the shape in version 5, of its text block in version 6.
  const std::vector<Src> pin = data3_->Version() == 5 ? std::vector<Src>{{1, 1, 0}} : std::vector<Src>{{1, 12, 0}};
  const std::string formula = Lower(FormulasOf(*textShape, Addresses(pin)).front());
  // The formula was lowercased, so "Controls.X3" is found whatever its case and wherever it stands
  // in the formula. The name is 10 characters long, so the digits start at found + 10 and give row
  // 3 here.
  const auto found = formula.find("controls.x");
  if (found == std::string::npos) {
    // The position comes from row 12 in both versions, the same row RestoreTextPosition writes it
    // back to.
    const tavlo::Point at = PagePoint(*textShape, 1, 12, 0, 1);
    textPinX_ = at.x;
    textPinY_ = at.y;
    return;
  }
  std::string digits;
  for (std::size_t i = found + 10; i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])); ++i)
    digits += formula[i];
  if (digits.empty())
    ole::Raise(ole::rt::kTypeMismatch, "CMigrateShape.ExamineShape", "The text control of \"" + formula + "\" has no number.");
  textCtrlRow_ = ole::Variant(std::stod(digits)).ToInt16();
  // The control row is read from shape_, even when the formula came from the "Text" sub-shape.
  const tavlo::Point at = PagePoint(*shape_, 9, static_cast<std::int16_t>(textCtrlRow_ - 1), 0, 1);
  textCtrlX_ = at.x;
  textCtrlY_ = at.y;
}

void CMigrateShape::RecordLayers() {
  const std::vector<Src> layer = {{1, 6, 0}};
  layerFormula_ = FormulasOf(*shape_, Addresses(layer)).front();
}

void CMigrateShape::RecordAssocLine() {
  // The formulas come from the "Association" sub-shape if there is one, but RestoreAssocLine
  // writes them to shape_ itself.
  std::shared_ptr<tavlo::TavloShape> line = shape_;
  try {
    if (auto association = shape_->SubShapes()->ByKey("Association")) line = association;
  } catch (const std::exception&) {
    // The line lay in the shape itself.
  }
  // The order matters: RestoreAssocLine compares the first three formulas by position with cells
  // 0, 1 and 2, and each formula is written back to the cell at its own index.
  lineCells_ = {{1, 2, 0}, {1, 2, 1}, {1, 2, 2}, {1, 2, 3}, {1, 2, 5}, {1, 2, 6}, {1, 2, 4}, {1, 2, 7}};
  lineFormulas_ = FormulasOf(*line, Addresses(lineCells_));
  hasShowAssocLine_ = shape_->HasCell("User._ShowAssocLine");
  if (!hasShowAssocLine_) return;
  const std::vector<Src> cell = {{242, static_cast<std::int16_t>(shape_->RowOfCell("User._ShowAssocLine")), 0}};
  const ole::SafeArray values = shape_->ReadValues(Addresses(cell), 1, ole::Variant(kUnitGeometry));
  showAssocLineValue_ = values.At(values.LBound()).ToInt16();
}

void CMigrateShape::RecordTextFormat() {
  const auto textShape = TextShape();
  if (!textShape) return;
  textFormatCells_ = {{3, 0, 0}, {3, 0, 1}, {3, 0, 2}, {3, 0, 3}, {3, 0, 4}, {3, 0, 7}};
  textFormatFormulas_ = FormulasOf(*textShape, Addresses(textFormatCells_));
}

void CMigrateShape::ResetShape(std::int16_t flags) {
  if (!shape_) return;
  switch (data3_->ShapeType()) {
    case ledgery::pidTypeNone:
    case ledgery::pidTypeDatasheetField:
    case ledgery::pidTypeListField:
    // For these types only the shape data bit survives: flags of 127 become 1, and flags of 126
    // become 0, so that no step runs.
    case ledgery::pidTypeSheetField: flags &= kResetShapeData; break;
    default: break;
  }
  const auto step = [&](std::int16_t bit, const auto& run) {
    if (!(flags & bit)) return;
    try {
      run();
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, LoadResString(str::kShapeConversionFailed) + shape_->Name(),
              ole::CauseDetails("CMigrateShape.ResetShape", e));
    }
  };
  step(kResetShapeData, [&] {
    auto parser = std::make_shared<ledgery::CShapeParser>();
    parser->SetData3(shape_->Data3());
    shape_->SetData3(parser->Data3());
  });
  // Has to precede the association control step, because removing the text control can lower
  // assocCtrlRow_; in the other order the handle's position would be written by the old row
  // number.
  step(kResetTextPosition, [&] { RestoreTextPosition(); });
  step(kResetAssocControl, [&] { RestoreAssocControl(); });
  step(kResetText, [&] { RestoreText(); });
  step(kResetLayers, [&] {
    const std::vector<Src> layer = {{1, 6, 0}};
    shape_->WriteFormulas(Addresses(layer), Formulas({layerFormula_}), kBulkFlags);
  });
  step(kResetAssocLine, [&] { RestoreAssocLine(); });
  step(kResetTextFormat, [&] {
    if (!textFormatCells_.empty())
      shape_->WriteFormulas(Addresses(textFormatCells_), Formulas(textFormatFormulas_), kBulkFlags);
  });
}

void CMigrateShape::RestoreTextPosition() {
  // With a recorded control the text is placed by moving that control, and the text pin is not
  // written.
  if (textCtrlRow_ != -1) {
    WritePoint(*shape_, 9, static_cast<std::int16_t>(textCtrlRow_ - 1), {textCtrlX_, textCtrlY_},
               ole::Variant(kUnitInches));
    return;
  }
  // The old text was not placed by a control: the new text control goes.
  const std::string tip = Lower(LoadResString(str::kRepositionTextMenu));
  int removed = -1;
  // Walks the rows of section 9 from 0 until one has no cell 8. The first row whose cell 8 formula
  // contains the menu text is removed and the walk ends, since the removal shifts the rows behind
  // it.
  for (int i = 0; shape_->HasCellAt(9, i, 8); ++i) {
    if (Lower(shape_->CellAt(9, i, 8)->Formula()).find(tip) == std::string::npos) continue;
    shape_->RemoveRow(9, i);
    removed = i;
    break;
  }
  if (removed >= 0 && assocCtrlRow_ != -1) {
    // removed counts from 0 and assocCtrlRow_ from 1, so removed + 1 is the same row in the second
    // count. Removing index 0 turns an association row of 2 into 1; removing index 1 leaves a row
    // of 1 as it is.
    if (assocCtrlRow_ > removed + 1) --assocCtrlRow_;
    const std::vector<Src> assocRow = {{242, static_cast<std::int16_t>(shape_->RowOfCell("User._AssocRow")), 0}};
    // The shape's own user cell has to name the new row too, as RecordAssocControl finds the
    // control through it.
    shape_->WriteFormulas(Addresses(assocRow), Formulas({std::to_string(assocCtrlRow_)}), kBulkFlags);
    if (shape_->HasSection(10) && shape_->HasRow(10, 2)) {
      const std::vector<Src> ends = {{10, 2, 0}, {10, 2, 1}};
      std::vector<std::string> formulas = FormulasOf(*shape_, Addresses(ends));
      const char* axes[] = {"Controls.X", "Controls.Y"};
      // The host keeps a formula as written, so a leading "=" is looked past.
      for (std::size_t k = 0; k < 2; ++k) {
        const std::string_view bare = std::string_view(formulas[k]).substr(formulas[k].starts_with('=') ? 1 : 0);
        // Only an end that already refers to a control is rewritten: with assocCtrlRow_ now 1,
        // "=Controls.X2" becomes "Controls.X1". Other formulas go back unchanged.
        if (Lower(std::string(bare.substr(0, 8))) == "controls") formulas[k] = axes[k] + std::to_string(assocCtrlRow_);
      }
      shape_->WriteFormulas(Addresses(ends), Formulas(formulas), kBulkFlags);
    }
  }
  WritePoint(*shape_, 1, 12, {textPinX_, textPinY_}, ole::Variant(ole::SafeArray::Of({ole::Variant("")})));
}

void CMigrateShape::RestoreAssocControl() {
  if (assocCtrlRow_ == -1) return;
  WritePoint(*shape_, 9, static_cast<std::int16_t>(assocCtrlRow_ - 1), {assocCtrlX_, assocCtrlY_},
             ole::Variant(kUnitInches));
}

// Failures are caught inside this method, so the step in ResetShape has nothing to log for the
// text.
void CMigrateShape::RestoreText() {
  // Each statement on its own: a shape without the lock cell still gets its text.
  const std::vector<Src> lock = {{1, 15, 11}};
  std::string locked;
  try {
    locked = FormulasOf(*shape_, Addresses(lock)).front();
  } catch (const std::exception&) {
    // A shape without the lock cell has no lock to lift.
  }
  // Only the exact formula "1" counts as locked. After a failed read locked is empty, so the lock
  // is neither lifted nor put back.
  if (locked == "1") {
    try {
      shape_->WriteFormulas(Addresses(lock), Formulas({"0"}), kBulkFlags);
    } catch (const std::exception&) {
      // A lock that stays only keeps the text below from being written.
    }
  }
  try {
    shape_->SetText(text_);
  } catch (const std::exception&) {
    // A shape that refuses text keeps the text it had.
  }
  if (locked != "1") return;
  try {
    shape_->WriteFormulas(Addresses(lock), Formulas({locked}), kBulkFlags);
  } catch (const std::exception&) {
    // A lock that cannot be put back leaves the text unlocked, which loses nothing.
  }
}

void CMigrateShape::RestoreAssocLine() {
  if (lineCells_.empty()) return;
  const std::vector<Src> format = {{1, 2, 0}, {1, 2, 1}, {1, 2, 2}};
  const std::vector<std::string> now = FormulasOf(*shape_, Addresses(format));
  bool differs = false;
  // Compares formula text, so the same format written in another way counts as a difference; one
  // differing cell of the three is enough.
  for (std::size_t i = 0; i < 3; ++i) differs = differs || now[i] != lineFormulas_[i];
  if (differs) {
    // The user's line format wins over the table's guards.
    for (std::int16_t w = 0; shape_->HasCellAt(6, w, 2); ++w) {
      if (Lower(shape_->CellAt(6, w, 2)->Formula()).find("setf(\"linepattern\"") == std::string::npos) continue;
      const std::vector<Src> guards = {{6, w, 2}, {6, w, 3}, {6, w, 4}};
      // The guards are replaced before the recorded line formulas are written below, so the setf
      // formula is gone from its row by then. Only the first matching row is changed.
      shape_->WriteFormulas(Addresses(guards), Formulas({"\"\"", "\"\"", "\"\""}), kBulkFlags);
      break;
    }
  }
  shape_->WriteFormulas(Addresses(lineCells_), Formulas(lineFormulas_), kBulkFlags);
  if (hasShowAssocLine_)
    shape_->CellAt(242, shape_->RowOfCell("User._ShowAssocLine"), 0)->SetValueIn(showAssocLineValue_, ole::Variant(""));
}

}  // namespace formbay
