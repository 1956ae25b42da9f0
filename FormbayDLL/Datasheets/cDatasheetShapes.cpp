// cDatasheet's field shapes, the builder half: the master a field's shape
// is placed from, how a check box's default value reads, a field's shape
// placed and filled, rewritten after an edit, the shapes of one opening of
// the builder laid out and centred, and deleted with their fields.
#include <charconv>

#include "Automation/AutomationError.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/dlgEditField.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

// String table rows of the masters of "Datasheet.kxs".
constexpr std::int32_t kRowFieldShape = 8531;
constexpr std::int32_t kRowSimple = 8672;
constexpr std::int32_t kRowNoUnit = 8673;
constexpr std::int32_t kRowNoLabel = 8674;
constexpr std::int32_t kRowCheckBox = 8675;
constexpr std::int32_t kRowNone = 8502;
constexpr std::int32_t kRowStencil = 8522;
constexpr std::int32_t kRowDatasheetBuilder = 8623;
constexpr std::int32_t kRowDeleteFailed = 8659;
constexpr std::int32_t kRowAddFailed = 8660;
constexpr std::int32_t kRowUpdateFailed = 8661;
constexpr std::int32_t kRowArrangeFailed = 8662;
constexpr std::int32_t kOpenDocked = 4;       // the stencil's open flags
constexpr std::int32_t kSelectAdd = 2;        // TavloSelection.AddShape: add to the selection
constexpr double kPlaceAt = 3;                // inches from the page's lower left corner
// With GridPin's step of 15 mm from 280 mm, the 17th row lies at 40 mm; an 18th would come down to
// 25 mm.
constexpr std::size_t kRowsPerColumn = 17;
// The host's own name of the millimetre in a formula; not a text of the
// user interface, so not translated with the string table.
constexpr const char* kMillimetres = " mm";

bool IsCheckBox(std::int32_t type) { return type == ledgery::dsCheckWU || type == ledgery::dsCheck; }

// Takes formulas, not numbers, so a pin can be a length such as "60 mm" or follow the page size.
void SetPin(tavlo::TavloShape& shape, const std::string& x, const std::string& y) {
  shape.CellByName("PinX")->SetFormula(x);
  shape.CellByName("PinY")->SetFormula(y);
}

}  // namespace

// A check box has one master whatever its unit and label. For other types the two decide together:
// both give the full field shape, a unit alone the one without label, a label alone the one
// without unit, and neither the simple one.
std::string cDatasheet::MasterName(const ledgery::cFieldInfo& record) {
  const std::int32_t type = record.ControlType();
  if (type == ledgery::dsCheckWU || type == ledgery::dsCheck) return LoadResString(kRowCheckBox);
  // The record holds the translated word for no unit, so it is compared with the string table's
  // text and not with an empty string.
  const bool unit = record.DisplayUnit() != LoadResString(kRowNone);
  const bool label = !record.Label().empty();
  if (unit) return LoadResString(label ? kRowFieldShape : kRowNoLabel);
  return LoadResString(label ? kRowNoUnit : kRowSimple);
}

// Accepts the two words in any letter case, or a number, where everything but zero is true: "0"
// and "0.0" are false, "-1" and " 1 " are true. Only numbers are trimmed. An empty or other text
// raises, and callers must expect that.
bool cDatasheet::ReadsAsTrue(std::string_view defaultValue) {
  if (ole::EqualsNoCase(defaultValue, "True")) return true;
  if (ole::EqualsNoCase(defaultValue, "False")) return false;
  const std::string_view number = ole::Trim(defaultValue);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size())
    ole::Raise(ole::rt::kTypeMismatch, "cDatasheet::ReadsAsTrue",
               "The default value \"" + std::string(defaultValue) + "\" of a check box is neither true nor false.");
  return value != 0;
}

}  // namespace formbay

namespace formbay {

// Fills columns from top to bottom, in millimetres: n = 0 gives (60, 280), n = 16 gives (60, 40),
// and n = 17 starts the next column at (155, 280).
std::pair<std::int32_t, std::int32_t> cDatasheet::GridPin(std::size_t n) {
  const auto column = static_cast<std::int32_t>(n / kRowsPerColumn);
  const auto row = static_cast<std::int32_t>(n % kRowsPerColumn);
  return {95 * column + 60, 280 - 15 * row};
}

// Joins the entries of the unit box into one text and finds the chosen unit's index in that same
// text, so list and index belong together. It reads form_, so the dialog must exist.
std::pair<std::string, std::int16_t> cDatasheet::DialogUnits() const {
  const forms::ComboBox& units = form_->Get<forms::ComboBox>("cmbUnit");
  std::string list;
  for (std::int16_t i = 0; i < units.ListCount(); ++i) {
    if (i > 0) list += Delimiter();
    list += units.List(i);
  }
  return {list, GetIndex(list, units.Text(), std::string(1, Delimiter()))};
}

// update means the shape may still carry the content of another control type, which is cleared
// first. external means the units do not come from the dialog: the list is then only the word for
// no unit, with index 0.
void cDatasheet::WriteFieldShape(tavlo::TavloShape& shape, bool update, bool external) {
  const ledgery::cFieldInfo& record = *fieldInfo_;
  const std::string delimiter(1, Delimiter());
  ledgery::CShapeParser parser;
  // Loaded from the shape first, so that the setters below work on its present data.
  parser.SetData3(shape.Data3());
  if (IsCheckBox(record.ControlType())) {
    // Evaluated before anything is written, so a default value that raises leaves the shape as it
    // was.
    const bool checked = ReadsAsTrue(record.DefaultValue());
    if (update) FieldPart(shape, "Fsv1").SetText("");
    shape.CellByName("User._CheckBox")->SetFormula(checked ? "1" : "0");
    parser.SetControlIndex(checked ? 1 : 0);
  } else {
    // -1 is neither of the two check box states, 0 and 1, so it marks a shape that is no longer a
    // check box.
    if (update) shape.CellByName("User._CheckBox")->SetFormula("-1");
    FieldPart(shape, "Fsv1").SetText(record.DefaultValue());
    FieldPart(shape, "Fsu1").SetText(record.DisplayUnit());
    parser.SetControlIndex(GetIndex(record.ControlList(), record.DefaultValue(), delimiter));
  }
  FieldPart(shape, "Fsl1").SetText(record.Label());
  parser.SetControlType(static_cast<std::int16_t>(record.ControlType()));
  parser.SetFieldName(record.FieldName());
  parser.SetControlList(record.ControlList());
  if (external) {
    parser.SetUnitList(LoadResString(kRowNone));
    parser.SetUnitIndex(0);
  } else {
    const auto [list, index] = DialogUnits();
    parser.SetUnitList(list);
    parser.SetUnitIndex(index);
  }
  // The setters only change the parser; its data has to be rebuilt here before Data3 is read and
  // written back to the shape.
  parser.UpdateData();
  shape.SetData3(parser.Data3());
}

bool cDatasheet::AddFieldShape(bool external) {
  // Declared outside the try so that the handler can delete a shape that was placed before a later
  // step failed.
  std::shared_ptr<tavlo::TavloShape> shape;
  try {
    const auto window = AppTavlo().CurrentWindow();
    const auto page = AppTavlo().CurrentPage();
    const auto stencil = AppTavlo().Documents()->OpenWithFlags(LoadResString(kRowStencil), kOpenDocked);
    // A stencil open already brings its own window forward: the form's
    // window stays the one the builder works in.
    if (window && AppTavlo().CurrentWindow() != window) window->Activate();
    const std::string masterName = MasterName(*fieldInfo_);
    // A stencil that did not open gives a null master, so the one test below covers both cases.
    const auto master = stencil ? stencil->Masters()->ItemByName(masterName) : nullptr;
    if (!page || !master)
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::AddFieldShape",
                 "The master " + masterName + " is not at hand.");
    {
      // The host's shape-added notice would open the builder again for
      // its own shape: the placing is the library's, not the user's.
      const corva::EventsIgnored ignored(CommandHandler(), LoadResString(kRowDatasheetBuilder));
      // Events are ignored for this call only; the block ends before the shape is filled.
      shape = page->Place(master, kPlaceAt, kPlaceAt);
    }
    WriteFieldShape(*shape, false, external);
    fieldInfo_->SetShapeID(shape->Number());
    // Stays 0 for a field that is no tab stop, the same rule that UpdateFieldDB keeps.
    std::int16_t next = 0;
    if (fieldInfo_->TabStop()) Database().GetNextTabNumber(DSName(), next);
    fieldInfo_->SetTabNumber(next);
    // Both lists grow only after every step has succeeded, so ArrangeShapes and DeleteShapes never
    // meet a field whose placing failed.
    newShapes_.push_back(shape);
    newFields_.push_back(fieldInfo_->FieldName());
    return true;
  } catch (const std::exception& e) {
    // No half-made shape stays behind a field that is not stored.
    if (shape && !shape->IsDeleted()) shape->Delete();
    // The deleted shape's number must not stay in the record; -1 stands for no shape.
    fieldInfo_->SetShapeID(-1);
    ShowFailure(kRowAddFailed, e);
    return false;
  }
}

// Reads the units from the dialog, so it is for use while a field is being edited. A failure ends
// here and the caller does not learn of it.
void cDatasheet::UpdateFieldShape(tavlo::TavloShape& shape) {
  try {
    WriteFieldShape(shape, true, false);
  } catch (const std::exception& e) {
    ShowFailure(kRowUpdateFailed, e);
  }
}

// Lays the shapes on the grid first and then centres them as one block, so their spacing stays
// that of GridPin wherever the page's centre lies.
void cDatasheet::ArrangeShapes() {
  if (newShapes_.empty()) return;
  try {
    for (std::size_t n = 0; n < newShapes_.size(); ++n) {
      const auto [x, y] = GridPin(n);
      SetPin(*newShapes_[n], std::to_string(x) + kMillimetres, std::to_string(y) + kMillimetres);
    }
    const auto selection = AppTavlo().CurrentWindow()->Selection();
    // Used twice: to collect the shapes for the group, and to select them again once the group is
    // broken up.
    const auto selectPlaced = [&] {
      selection->Clear();
      for (const auto& shape : newShapes_)
        if (!shape->IsDeleted()) selection->AddShape(shape, kSelectAdd);
    };
    selectPlaced();
    if (selection->Count() == 0) return;
    // A single shape needs no group and is centred directly.
    if (selection->Count() < 2) {
      SetPin(*selection->Item(1), "ThePage!PageWidth/2", "ThePage!PageHeight/2");
      return;
    }
    // The group exists only for the move: setting its pin shifts all members together, and
    // breaking it leaves them as separate field shapes at their new places.
    const auto group = selection->MakeGroup();
    SetPin(*group, "ThePage!PageWidth/2", "ThePage!PageHeight/2");
    selection->BreakGroup();
    selectPlaced();
  } catch (const std::exception& e) {
    ShowFailure(kRowArrangeFailed, e);
  }
}

// Takes back what AddFieldShape recorded: first the shapes, skipping those already deleted, then
// the fields by name.
void cDatasheet::DeleteShapes() {
  try {
    for (const auto& shape : newShapes_)
      if (!shape->IsDeleted()) shape->Delete();
    for (const std::string& name : newFields_) Project().DeleteField(DSName(), name);
  } catch (const std::exception& e) {
    ShowFailure(kRowDeleteFailed, e);
  }
}

}  // namespace formbay
