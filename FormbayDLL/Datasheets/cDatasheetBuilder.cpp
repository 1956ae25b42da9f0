#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/Collection.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/cDSCtrlList.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/dlgEditField.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/mText.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/Common/TavloErrors.h"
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

cDatasheetBuilder::~cDatasheetBuilder() = default;

void cDatasheetBuilder::ShowFailure(std::int32_t row, const std::exception& e) const {
  (void)ShowMessage(LoadResString(row) + "\r\n" + DescriptionOf(e), corva::kMbCritical,
                             Globals().LocNames()->SolutionName());
}

// The Datasheet Builder: the dialog opened in add or edit mode, filled from
// the field record, read back into it, and the attributes of a field to
// inherit from taken over. The record of an existing field is a working copy:
// only OK stores it, so a List of Values confirmed in a builder that is then
// cancelled leaves the definition as it was.

namespace {

using forms::CheckBox;
using forms::ComboBox;
using forms::TextBox;

constexpr std::int32_t kAllButProjectInformation = 4;  // field list filter: distinct names
constexpr std::int32_t kEditOneField = 1;
constexpr std::int32_t kUnitlessOffset = 100;

// Selects the first entry equal to the text; none when there is no such entry.
void SelectEntry(ComboBox& box, const std::string& text) {
  std::int16_t found = -1;
  for (std::int16_t i = 0; i < box.ListCount() && found < 0; ++i)
    if (box.List(i) == text) found = i;
  box.ListIndex(found);
}

std::vector<std::string> Texts(const ole::CollectionPtr& collection) {
  std::vector<std::string> texts;
  if (collection)
    for (std::int32_t i = 1; i <= collection->Count(); ++i) texts.push_back(collection->Item(i).ToString());
  return texts;
}

std::int16_t TypePosition(std::int32_t controlType) {
  return static_cast<std::int16_t>(controlType % kUnitlessOffset);
}

}  // namespace

void cDatasheetBuilder::ShowForm() {
  try {
    if (DSName().empty()) SetDSName(DatasheetNameOf(AppTavlo().CurrentDocument()->Name()));
    fieldInfo_ = std::make_shared<ledgery::cFieldInfo>();
    newShapes_.clear();
    newFields_.clear();
    form_ = forms::Form::New<dlgEditField>(ContextRef());
    form_->SetStartup(true);
    form_->SetOwner(*this);
    form_->SetFormMode(DSEditMode());
    auto& add = form_->Get<forms::CommandButton>("cmdAdd");
    if (DSEditMode() == kEditOneField) {
      form_->Caption(LoadResString(str::kCustomizeDatasheet) + "- " + ole::ProperCase(Caption()));
      // Hidden, its enabled state is the flag of unsaved changes: none yet.
      add.Visible(false);
      add.Enabled(false);
      if (!FieldName().empty())
        fieldInfo_ = Project().GetFieldInfo(DSName(), {FieldName()}).at(0)->Duplicate();
      else
        fieldInfo_->SetControlType(static_cast<ledgery::dsFieldTypes>(FieldType()));
    } else {
      add.Visible(true);
      add.Caption(LoadResString(str::kAddField));
      add.Enabled(false);
    }
    InitialiseForm();
    form_->SetStartup(false);
    form_->StartUp();
  } catch (const std::exception& e) {
    ShowFailure(str::kBuilderLoadFailed, e);
  }
  if (form_) form_->Unload();
  form_.reset();
  fieldInfo_.reset();
}

void cDatasheetBuilder::InitialiseForm() {
  try {
    dlgEditField& form = *form_;
    const ledgery::cFieldInfo& record = *fieldInfo_;
    form.Get<TextBox>("txtFieldName").Text(FieldName());
    form.Get<TextBox>("txtLabel").Text(record.Label());

    auto& inherit = form.Get<ComboBox>("cmbInheritFrom");
    inherit.Clear();
    inherit.AddItem(LoadResString(str::kNone));
    for (const std::string& name : Project().GetFieldList(kAllButProjectInformation, ""))
      inherit.AddItem(name);
    SelectEntry(inherit, record.InheritedFrom());

    auto& unitTypes = form.Get<ComboBox>("cmbUnitType");
    unitTypes.Clear();
    ole::CollectionPtr types;
    Database().GetUnitTypes(types);
    std::vector<std::string> typeNames = Texts(types);
    // A unit type is there only while it has units, and "Unitless" may have
    // none; a check box shows it all the same.
    const std::string unitless = LoadResString(str::kUnitless);
    if (std::none_of(typeNames.begin(), typeNames.end(),
                     [&](const std::string& t) { return ole::EqualsNoCase(t, unitless); }))
      typeNames.push_back(unitless);
    for (const std::string& type : typeNames) unitTypes.AddItem(type);
    SelectEntry(unitTypes, record.UnitType());
    UpdateUnitList();
    SelectEntry(form.Get<ComboBox>("cmbUnit"), record.DisplayUnit());

    auto& precision = form.Get<ComboBox>("cmbPrecision");
    precision.Clear();
    precision.AddItem("0");
    for (std::int32_t row = str::kOneDecimal; row < str::kOneDecimal + 6; ++row)
      precision.AddItem(LoadResString(row));
    precision.ListIndex(record.Precision() >= 0 && record.Precision() < precision.ListCount()
                            ? record.Precision()
                            : 0);

    auto& checked = form.Get<ComboBox>("cmbChkValue");
    checked.Clear();
    checked.AddItem(LoadResString(str::kTrue));
    checked.AddItem(LoadResString(str::kFalse));
    auto& type = form.Get<ComboBox>("cmbFieldType");
    type.Clear();
    for (std::int32_t row = str::kEditBox; row < str::kEditBox + 3; ++row)
      type.AddItem(LoadResString(row));

    auto& values = form.Get<ComboBox>("cmbValue");
    switch (TypePosition(record.ControlType())) {
      case 0:
        type.ListIndex(0);
        form.Get<TextBox>("txtValue").Text(record.DefaultValue());
        break;
      case 1: {
        type.ListIndex(1);
        values.Clear();
        std::int16_t selected = -1;
        for (const std::string& entry : cDSCtrlList::ParseCtrlList(*this, record.ControlList())) {
          values.AddItem(entry);
          if (entry == record.DefaultValue()) selected = static_cast<std::int16_t>(values.ListCount() - 1);
        }
        values.ListIndex(selected);
        break;
      }
      case 2:
        type.ListIndex(2);
        if (record.DefaultValue().empty()) fieldInfo_->SetDefaultValue("True");
        checked.ListIndex(ReadsAsTrue(record.DefaultValue()) ? 0 : 1);
        break;
      default:
        break;
    }
    form.Get<CheckBox>("chkReqField").Value(record.RequiredField() ? 1 : 0);
    form.Get<CheckBox>("chkTab").Value(record.TabStop() ? 1 : 0);
    form.Get<CheckBox>("chkQD").Value(record.QuickData() ? 1 : 0);
  } catch (const std::exception& e) {
    ShowFailure(str::kBuilderInitFailed, e);
  }
}

void cDatasheetBuilder::UpdateUnitList() {
  try {
    auto& units = form_->Get<ComboBox>("cmbUnit");
    const ComboBox& unitTypes = form_->Get<ComboBox>("cmbUnitType");
    units.Clear();
    // A unit type the dialog does not offer has no units to show.
    if (unitTypes.ListIndex() < 0) return;
    ole::CollectionPtr names;
    Database().GetUnitNames(unitTypes.Text(), names);
    // "Unitless" without units of its own has its one unit, "None".
    if ((!names || names->Count() == 0) && unitTypes.Text() == LoadResString(str::kUnitless)) {
      units.AddItem(LoadResString(str::kNone));
      units.ListIndex(0);
      return;
    }
    std::string base;
    Database().GetDefaultUnit(unitTypes.Text(), base);
    for (const std::string& name : Texts(names)) units.AddItem(name);
    SelectEntry(units, base);
  } catch (const std::exception& e) {
    ShowFailure(str::kUnitsUpdateFailed, e);
  }
}

void cDatasheetBuilder::ReadForm() {
  try {
    dlgEditField& form = *form_;
    ledgery::cFieldInfo& record = *fieldInfo_;
    record.SetFieldName(form.Get<TextBox>("txtFieldName").Text());
    // A list without a choice (a stored entry it does not offer) keeps the record's value.
    const auto chosen = [&form](const char* name, auto set) {
      const ComboBox& box = form.Get<ComboBox>(name);
      if (box.ListIndex() >= 0) set(box.Text());
    };
    chosen("cmbInheritFrom", [&](const std::string& t) { record.SetInheritedFrom(t); });
    chosen("cmbUnitType", [&](const std::string& t) { record.SetUnitType(t); });
    chosen("cmbUnit", [&](const std::string& t) { record.SetDisplayUnit(t); });
    const std::int16_t precision = form.Get<ComboBox>("cmbPrecision").ListIndex();
    if (precision >= 0) record.SetPrecision(precision);

    std::int32_t type = TypePosition(record.ControlType());
    switch (form.Get<ComboBox>("cmbFieldType").ListIndex()) {
      case 0:
        type = 0;
        record.SetDefaultValue(form.Get<TextBox>("txtValue").Text());
        break;
      case 1:
        type = 1;
        record.SetDefaultValue(form.Get<ComboBox>("cmbValue").Text());
        break;
      case 2:
        // A check box has no unit, also where the project offers no unit type "Unitless".
        type = 2;
        record.SetUnitType(LoadResString(str::kUnitless));
        record.SetControlList(std::string("0") + cDatasheet::Delimiter(*this) + "1");
        record.SetDefaultValue(
            form.Get<ComboBox>("cmbChkValue").Text() == LoadResString(str::kFalse) ? "False"
                                                                                   : "True");
        break;
      default:
        break;
    }
    if (record.UnitType() == LoadResString(str::kUnitless)) type += kUnitlessOffset;
    record.SetControlType(static_cast<ledgery::dsFieldTypes>(type));
    record.SetRequiredField(form.Get<CheckBox>("chkReqField").Value() == 1);
    record.SetTabStop(form.Get<CheckBox>("chkTab").Value() == 1);
    record.SetQuickData(form.Get<CheckBox>("chkQD").Value() == 1);
    record.SetLabel(form.Get<TextBox>("txtLabel").Text());
  } catch (const std::exception& e) {
    ShowFailure(str::kFormReadFailed, e);
  }
}

void cDatasheetBuilder::UpdateForm(const std::string& fieldName, const std::string& source) {
  try {
    if (fieldName == LoadResString(str::kNewField) || fieldName == LoadResString(str::kNone))
      return;
    if (source != "txtInherited") return;
    auto record = Project().GetFieldInfo("", {fieldName}).at(0)->Duplicate();
    record->SetFieldName(form_->Get<TextBox>("txtFieldName").Text());
    fieldInfo_ = std::move(record);
    UpdateFormCommonArea();
  } catch (const std::exception& e) {
    ShowFailure(str::kBuilderUpdateFailed, e);
  }
}

void cDatasheetBuilder::UpdateFormCommonArea() {
  try {
    dlgEditField& form = *form_;
    const std::shared_ptr<ledgery::cFieldInfo> record = fieldInfo_;
    SelectEntry(form.Get<ComboBox>("cmbUnitType"), record->UnitType());
    SelectEntry(form.Get<ComboBox>("cmbUnit"), record->DisplayUnit());
    // The type first: choosing an edit box may empty the value box, which
    // then shows the inherited default value.
    const std::int16_t position = TypePosition(record->ControlType());
    if (position >= 0 && position <= 2) form.Get<ComboBox>("cmbFieldType").ListIndex(position);
    form.Get<TextBox>("txtValue").Text(record->DefaultValue());
    auto& precision = form.Get<ComboBox>("cmbPrecision");
    if (record->Precision() >= 0 && record->Precision() < precision.ListCount())
      precision.ListIndex(record->Precision());
    form.Get<CheckBox>("chkReqField").Value(record->RequiredField() ? 1 : 0);
    form.Get<CheckBox>("chkTab").Value(record->TabStop() ? 1 : 0);
    form.Get<CheckBox>("chkQD").Value(record->QuickData() ? 1 : 0);
  } catch (const std::exception& e) {
    ShowFailure(str::kBuilderUpdateFailed, e);
  }
}

// Field definitions: a new field stored, an edited one updated, defined on
// its dropped shape or renamed (the tag field keeps its name), a field
// renamed in steps that are undone in reverse when one fails, its name
// carried into the datasheet's tag format, a field deleted.

namespace {

constexpr std::size_t kCounterFieldsPart = 3;  // of the stored tag format's Tab-separated parts

// Runs an undo step of a failed rename; a step that fails too is logged, and
// the steps after it still run.
template <class Step>
void Undo(const DialogsPart& part, const char* what, Step step) {
  part.RunLogged(std::string("cDatasheet::RenameField: ") + what, step);
}

}  // namespace

std::string cDatasheetBuilder::RenamedTagFormat(std::string_view tagFormat, std::string_view oldName,
                                         std::string_view newName, bool& found) {
  found = false;
  std::vector<std::string> parts = ledgery::Split(tagFormat, '\t');
  if (parts.empty()) return std::string(tagFormat);
  const std::string oldToken = "[" + ole::FoldCase(oldName) + "]";
  const std::string newToken = "[" + std::string(newName) + "]";
  std::string& expression = parts[0];
  std::string folded = ole::FoldCase(expression);
  std::string renamed;
  std::size_t from = 0;
  for (std::size_t at = folded.find(oldToken); at != std::string::npos;
       at = folded.find(oldToken, from)) {
    renamed += expression.substr(from, at - from) + newToken;
    from = at + oldToken.size();
    found = true;
  }
  expression = renamed + expression.substr(from);
  if (parts.size() > kCounterFieldsPart) {
    std::vector<std::string> fields = ledgery::Split(parts[kCounterFieldsPart], ',');
    for (std::string& field : fields)
      if (ole::EqualsNoCase(field, oldName)) {
        field = std::string(newName);
        found = true;
      }
    parts[kCounterFieldsPart] = ledgery::Join(fields, ",");
  }
  return ledgery::Join(parts, "\t");
}

bool cDatasheetBuilder::RenameFieldInTagFormat(const std::string& datasheet, const std::string& oldName,
                                        const std::string& newName) {
  std::string tagFormat;
  (void)Database().GetTagFormat(datasheet, tagFormat);
  bool found = false;
  const std::string renamed = RenamedTagFormat(tagFormat, oldName, newName, found);
  if (!found) return false;
  Database().SetTagFormat(datasheet, renamed);
  return true;
}

void cDatasheetBuilder::RenameField(const std::string& oldName, const std::string& newName,
                             const std::shared_ptr<ledgery::cFieldInfo>& record) {
  const std::string datasheet = DSName();
  std::string tagFormat;
  (void)Database().GetTagFormat(datasheet, tagFormat);
  Project().AddField(datasheet, newName, record);
  bool formatRewritten = false;
  try {
    Database().CopyFieldValues(datasheet, oldName, newName);
    formatRewritten = RenameFieldInTagFormat(datasheet, oldName, newName);
    Project().DeleteField(datasheet, oldName);
  } catch (const std::exception&) {
    if (formatRewritten)
      Undo(*this, "the tag format put back", [&] { Database().SetTagFormat(datasheet, tagFormat); });
    Undo(*this, "the new field deleted", [&] { Project().DeleteField(datasheet, newName); });
    throw;
  }
}

bool cDatasheetBuilder::InsertFieldDB() {
  try {
    Project().AddField(DSName(), form_->Get<forms::TextBox>("txtFieldName").Text(), fieldInfo_);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(str::kFieldInsertFailed, e);
    return false;
  }
}

bool cDatasheetBuilder::UpdateFieldDB() {
  try {
    const std::string oldName = FieldName();
    const std::string newName = form_->Get<forms::TextBox>("txtFieldName").Text();
    if (oldName == Globals().LocNames()->TagFieldName() && newName != oldName) {
      (void)ShowMessage(LoadResString(str::kTagFieldFixed), corva::kMbExclamation,
                                 Globals().LocNames()->SolutionName());
      return false;
    }
    ReadForm();
    // The shape the edit command was given for; a shape dropped on the form
    // announces itself before the host selects it.
    const std::shared_ptr<tavlo::TavloShape> shape =
        fieldShape_ ? fieldShape_ : AppTavlo().CurrentWindow()->Selection()->Item(1);
    if (!shape)
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::UpdateFieldDB", "No field shape is selected.");
    ledgery::cFieldInfo& record = *fieldInfo_;
    record.SetShapeID(shape->Number());
    if (record.TabStop() && record.TabNumber() == 0) {
      std::int16_t next = 0;
      Database().GetNextTabNumber(DSName(), next);
      record.SetTabNumber(next);
    } else if (!record.TabStop()) {
      record.SetTabNumber(0);
    }
    if (oldName.empty())
      Project().AddField(DSName(), newName, fieldInfo_);
    else if (oldName == newName)
      Project().UpdateFieldInfo(DSName(), newName, fieldInfo_);
    else
      RenameField(oldName, newName, fieldInfo_);
    UpdateFieldShape(*shape);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(str::kFieldUpdateFailed, e);
    return false;
  }
}

void cDatasheetBuilder::DeleteDS(const std::string& fieldName) {
  try {
    Project().DeleteField(DSName(), fieldName);
  } catch (const std::exception& e) {
    ShowFailure(str::kDatasheetDeleteFailed, e);
  }
}

// Field shapes: the master a field's shape is placed from, how a check box's
// default value reads, a field's shape placed and filled, rewritten after an
// edit, the shapes of one opening of the builder laid out and centred, and
// deleted with their fields.

namespace {

constexpr std::int32_t kOpenDocked = 4;       // the stencil's open flags
constexpr std::int32_t kSelectAdd = 2;        // TavloSelection.AddShape: add to the selection
constexpr double kPlaceAt = 3;                // inches from the page's lower left corner
constexpr std::size_t kRowsPerColumn = 17;
// The host's own name of the millimetre in a formula; not a text of the
// user interface, so not translated with the string table.
constexpr const char* kMillimetres = " mm";

bool IsCheckBox(std::int32_t type) { return type == ledgery::dsCheckWU || type == ledgery::dsCheck; }

void SetPin(tavlo::TavloShape& shape, const std::string& x, const std::string& y) {
  shape.CellByName("PinX")->SetFormula(x);
  shape.CellByName("PinY")->SetFormula(y);
}

}  // namespace

std::string cDatasheetBuilder::MasterName(const DialogsPart& part,
                                          const ledgery::cFieldInfo& record) {
  const std::int32_t type = record.ControlType();
  if (type == ledgery::dsCheckWU || type == ledgery::dsCheck)
    return part.LoadResString(str::kFieldShapeCheckBox);
  const bool unit = record.DisplayUnit() != part.LoadResString(str::kNone);
  const bool label = !record.Label().empty();
  if (unit) return part.LoadResString(label ? str::kFieldShape : str::kFieldShapeNoLabel);
  return part.LoadResString(label ? str::kFieldShapeNoUnit : str::kFieldShapeSimple);
}

bool cDatasheetBuilder::ReadsAsTrue(std::string_view defaultValue) {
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

std::pair<std::int32_t, std::int32_t> cDatasheetBuilder::GridPin(std::size_t n) {
  const auto column = static_cast<std::int32_t>(n / kRowsPerColumn);
  const auto row = static_cast<std::int32_t>(n % kRowsPerColumn);
  return {95 * column + 60, 280 - 15 * row};
}

std::pair<std::string, std::int16_t> cDatasheetBuilder::DialogUnits() const {
  const forms::ComboBox& units = form_->Get<forms::ComboBox>("cmbUnit");
  std::string list;
  for (std::int16_t i = 0; i < units.ListCount(); ++i) {
    if (i > 0) list += cDatasheet::Delimiter(*this);
    list += units.List(i);
  }
  return {list, cDatasheet::GetIndex(list, units.Text(), std::string(1, cDatasheet::Delimiter(*this)))};
}

void cDatasheetBuilder::WriteFieldShape(tavlo::TavloShape& shape, bool update, bool external) {
  const ledgery::cFieldInfo& record = *fieldInfo_;
  const std::string delimiter(1, cDatasheet::Delimiter(*this));
  ledgery::CShapeParser parser;
  parser.SetData3(shape.Data3());
  if (IsCheckBox(record.ControlType())) {
    const bool checked = ReadsAsTrue(record.DefaultValue());
    if (update) cDatasheet::FieldPart(shape, "Fsv1").SetText("");
    shape.CellByName("User._CheckBox")->SetFormula(checked ? "1" : "0");
    parser.SetControlIndex(checked ? 1 : 0);
  } else {
    if (update) shape.CellByName("User._CheckBox")->SetFormula("-1");
    cDatasheet::FieldPart(shape, "Fsv1").SetText(record.DefaultValue());
    cDatasheet::FieldPart(shape, "Fsu1").SetText(record.DisplayUnit());
    parser.SetControlIndex(cDatasheet::GetIndex(record.ControlList(), record.DefaultValue(), delimiter));
  }
  cDatasheet::FieldPart(shape, "Fsl1").SetText(record.Label());
  parser.SetControlType(static_cast<std::int16_t>(record.ControlType()));
  parser.SetFieldName(record.FieldName());
  parser.SetControlList(record.ControlList());
  if (external) {
    parser.SetUnitList(LoadResString(str::kNone));
    parser.SetUnitIndex(0);
  } else {
    const auto [list, index] = DialogUnits();
    parser.SetUnitList(list);
    parser.SetUnitIndex(index);
  }
  parser.UpdateData();
  shape.SetData3(parser.Data3());
}

bool cDatasheetBuilder::AddFieldShape(bool external) {
  std::shared_ptr<tavlo::TavloShape> shape;
  try {
    const auto window = AppTavlo().CurrentWindow();
    const auto page = AppTavlo().CurrentPage();
    const auto stencil =
        AppTavlo().Documents()->OpenWithFlags(LoadResString(str::kDatasheetStencil), kOpenDocked);
    // A stencil open already brings its own window forward: the form's
    // window stays the one the builder works in.
    if (window && AppTavlo().CurrentWindow() != window) window->Activate();
    const std::string masterName = MasterName(*this, *fieldInfo_);
    const auto master = stencil ? stencil->Masters()->ItemByName(masterName) : nullptr;
    if (!page || !master)
      ole::Raise(ole::rt::kObjectNotSet, "cDatasheet::AddFieldShape",
                 "The master " + masterName + " is not at hand.");
    {
      // The host's shape-added notice would open the builder again for
      // its own shape: the placing is the library's, not the user's.
      const corva::EventsIgnored ignored(CommandHandler(), LoadResString(str::kDatasheetBuilder));
      shape = page->Place(master, kPlaceAt, kPlaceAt);
    }
    WriteFieldShape(*shape, false, external);
    fieldInfo_->SetShapeID(shape->Number());
    std::int16_t next = 0;
    if (fieldInfo_->TabStop()) Database().GetNextTabNumber(DSName(), next);
    fieldInfo_->SetTabNumber(next);
    newShapes_.push_back(shape);
    newFields_.push_back(fieldInfo_->FieldName());
    return true;
  } catch (const std::exception& e) {
    // No half-made shape stays behind a field that is not stored.
    if (shape && !shape->IsDeleted()) shape->Delete();
    fieldInfo_->SetShapeID(-1);
    ShowFailure(str::kFieldAddFailed, e);
    return false;
  }
}

void cDatasheetBuilder::UpdateFieldShape(tavlo::TavloShape& shape) {
  try {
    WriteFieldShape(shape, true, false);
  } catch (const std::exception& e) {
    ShowFailure(str::kFieldShapeUpdateFailed, e);
  }
}

void cDatasheetBuilder::ArrangeShapes() {
  if (newShapes_.empty()) return;
  try {
    for (std::size_t n = 0; n < newShapes_.size(); ++n) {
      const auto [x, y] = GridPin(n);
      SetPin(*newShapes_[n], std::to_string(x) + kMillimetres, std::to_string(y) + kMillimetres);
    }
    const auto selection = AppTavlo().CurrentWindow()->Selection();
    const auto selectPlaced = [&] {
      selection->Clear();
      for (const auto& shape : newShapes_)
        if (!shape->IsDeleted()) selection->AddShape(shape, kSelectAdd);
    };
    selectPlaced();
    if (selection->Count() == 0) return;
    if (selection->Count() < 2) {
      SetPin(*selection->Item(1), "ThePage!PageWidth/2", "ThePage!PageHeight/2");
      return;
    }
    const auto group = selection->MakeGroup();
    SetPin(*group, "ThePage!PageWidth/2", "ThePage!PageHeight/2");
    selection->BreakGroup();
    selectPlaced();
  } catch (const std::exception& e) {
    ShowFailure(str::kArrangeFailed, e);
  }
}

void cDatasheetBuilder::DeleteShapes() {
  try {
    for (const auto& shape : newShapes_)
      if (!shape->IsDeleted()) shape->Delete();
    for (const std::string& name : newFields_) Project().DeleteField(DSName(), name);
  } catch (const std::exception& e) {
    ShowFailure(str::kDatasheetDeleteFailed, e);
  }
}

// Datasheets and fields made without a dialog, for the conversion engine:
// what New Datasheet and the Datasheet Builder do for a person, done from a
// name and a list of field records. Every answer of the project is looked at:
// a False is a failure like a raised one.

namespace {

constexpr const char* kFormsFolder = "Datasheets/";
constexpr const char* kFormExtension = ".kxt";
constexpr std::int32_t kOpenTemplate = 9;  // a copy of the template, out of sight
constexpr std::int32_t kOpenForm = 8;
constexpr std::int32_t kDocumentOpenedType = 3;  // what the document notice of a form carries

void ShowWarning(const DialogsPart& part, const std::string& text) {
  (void)part.ShowMessage(text, corva::kMbExclamation, part.Globals().LocNames()->SolutionName());
}

// A False from the project is refused like a raised failure.
void Require(bool answer, const char* operation, const std::string& what) {
  if (!answer) ole::Raise(ole::hr::kFail, std::string("cProject::") + operation, "The project refused " + what + ".");
}

}  // namespace

bool cDatasheetBuilder::AddNewDatasheet(const std::string& dsName) {
  try {
    ledgery::cProject& project = Project();
    // The form of a datasheet the project holds is not written over.
    for (const std::string& existing : project.GetDatasheetList())
      if (ole::EqualsNoCase(existing, dsName))
        ole::Raise(ole::hr::kFail, "cDatasheet::AddNewDatasheet", "The datasheet " + dsName + " exists already.");
    const std::string path = project.ProjectPath() + kFormsFolder + dsName + kFormExtension;
    const auto form =
        AppTavlo().Documents()->OpenWithFlags(project.DefaultProjectPath() + Context().NewDatasheetTemplate,
                                              kOpenTemplate);
    form->SaveAs(path);
    form->Close();
    Require(project.AddDatasheet(dsName, LoadResString(str::kUncategorized)), "AddDatasheet",
            "the datasheet " + dsName);
    Require(project.AddDocument(dsName, path, corva::pidDocTypeDatasheet), "AddDocument",
            "the document " + path);
    return true;
  } catch (const std::exception& e) {
    ShowWarning(*this, DescriptionOf(e));
    return false;
  }
}

bool cDatasheetBuilder::AddNewFields(const std::string& dsName,
                              const std::vector<std::shared_ptr<ledgery::cFieldInfo>>& fieldInfos) {
  SetDSName(dsName);
  tavlo::TavloApplication& host = AppTavlo();
  try {
    const std::string path = Project().GetFullName(dsName, corva::pidDocTypeDatasheet);
    try {
      (void)host.Documents()->OpenWithFlags(path, kOpenForm);
    } catch (const ole::AutomationError& e) {
      if (e.Number() != tavlo::kErrorFileNotFound) throw;
      ShowWarning(*this, LoadResString(str::kFileMissing) + dsName);
      return false;
    }
    NotifyDocumentChange(corva::pidKXLDocOpened, path, kDocumentOpenedType, {});
    host.UpdateFlag = 0;
    for (const auto& record : fieldInfos) {
      fieldInfo_ = record;
      // A shape that cannot be placed shows its own failure and leaves nothing.
      if (!AddFieldShape(true)) {
        host.UpdateFlag = -1;
        return false;
      }
      try {
        Require(Project().AddField(dsName, record->FieldName(), record), "AddField",
                "the field " + record->FieldName());
      } catch (...) {
        // No shape stays on the form for a field the project does not hold.
        const auto shape = newShapes_.back();
        newShapes_.pop_back();
        newFields_.pop_back();
        if (!shape->IsDeleted()) shape->Delete();
        record->SetShapeID(-1);
        throw;
      }
    }
    host.UpdateFlag = -1;
    return true;
  } catch (const std::exception& e) {
    host.UpdateFlag = -1;
    ShowWarning(*this, DescriptionOf(e));
    return false;
  }
}

}  // namespace formbay
