// cDatasheet's Datasheet Builder: the dialog opened in add or edit mode,
// filled from the field record, read back into it, and the attributes of a
// field to inherit from taken over. The record of an existing field is a
// working copy: only OK stores it, so a List of Values confirmed in a
// builder that is then cancelled leaves the definition as it was.
#include <algorithm>

#include "Automation/Collection.h"
#include "Automation/Text.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Customization/cDSCtrlList.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/dlgEditField.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"

namespace formbay {
namespace {

using forms::CheckBox;
using forms::ComboBox;
using forms::TextBox;

constexpr std::int32_t kRowCustomizeDatasheet = 8532;
constexpr std::int32_t kRowNone = 8502;
constexpr std::int32_t kRowTrue = 8503;
constexpr std::int32_t kRowFalse = 8504;
constexpr std::int32_t kRowNewField = 8539;
constexpr std::int32_t kRowAddField = 8641;
constexpr std::int32_t kRowEditBox = 8642;  // then 8643 "Dropdown", 8644 "Check Box"
constexpr std::int32_t kRowOneDecimal = 8645;  // to 8650, six decimals
constexpr std::int32_t kRowLoadFailed = 8651;
constexpr std::int32_t kRowInitFailed = 8652;
constexpr std::int32_t kRowUnitsFailed = 8653;
constexpr std::int32_t kRowUnitless = 8656;
constexpr std::int32_t kRowReadFailed = 8657;
constexpr std::int32_t kRowUpdateFailed = 8658;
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

void cDatasheet::ShowForm() {
  try {
    if (DSName().empty()) SetDSName(DatasheetNameOf(AppTavlo().CurrentDocument()->Name()));
    fieldInfo_ = std::make_shared<ledgery::cFieldInfo>();
    newShapes_.clear();
    newFields_.clear();
    form_ = forms::Form::New<dlgEditField>();
    form_->SetStartup(true);
    form_->SetOwner(*this);
    form_->SetFormMode(DSEditMode());
    auto& add = form_->Get<forms::CommandButton>("cmdAdd");
    if (DSEditMode() == kEditOneField) {
      form_->Caption(LoadResString(kRowCustomizeDatasheet) + "- " + ole::ProperCase(Caption()));
      // Hidden, its enabled state is the flag of unsaved changes: none yet.
      add.Visible(false);
      add.Enabled(false);
      if (!FieldName().empty())
        fieldInfo_ = Project().GetFieldInfo(DSName(), {FieldName()}).at(0)->Duplicate();
      else
        fieldInfo_->SetControlType(static_cast<ledgery::dsFieldTypes>(FieldType()));
    } else {
      add.Visible(true);
      add.Caption(LoadResString(kRowAddField));
      add.Enabled(false);
    }
    InitialiseForm();
    form_->SetStartup(false);
    form_->StartUp();
  } catch (const std::exception& e) {
    ShowFailure(kRowLoadFailed, e);
  }
  if (form_) form_->Unload();
  form_.reset();
  fieldInfo_.reset();
}

void cDatasheet::InitialiseForm() {
  try {
    dlgEditField& form = *form_;
    const ledgery::cFieldInfo& record = *fieldInfo_;
    form.Get<TextBox>("txtFieldName").Text(FieldName());
    form.Get<TextBox>("txtLabel").Text(record.Label());

    auto& inherit = form.Get<ComboBox>("cmbInheritFrom");
    inherit.Clear();
    inherit.AddItem(LoadResString(kRowNone));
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
    const std::string unitless = LoadResString(kRowUnitless);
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
    for (std::int32_t row = kRowOneDecimal; row < kRowOneDecimal + 6; ++row)
      precision.AddItem(LoadResString(row));
    precision.ListIndex(record.Precision() >= 0 && record.Precision() < precision.ListCount()
                            ? record.Precision()
                            : 0);

    auto& checked = form.Get<ComboBox>("cmbChkValue");
    checked.Clear();
    checked.AddItem(LoadResString(kRowTrue));
    checked.AddItem(LoadResString(kRowFalse));
    auto& type = form.Get<ComboBox>("cmbFieldType");
    type.Clear();
    for (std::int32_t row = kRowEditBox; row < kRowEditBox + 3; ++row) type.AddItem(LoadResString(row));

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
        for (const std::string& entry : cDSCtrlList::ParseCtrlList(record.ControlList())) {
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
    ShowFailure(kRowInitFailed, e);
  }
}

void cDatasheet::UpdateUnitList() {
  try {
    auto& units = form_->Get<ComboBox>("cmbUnit");
    const ComboBox& unitTypes = form_->Get<ComboBox>("cmbUnitType");
    units.Clear();
    // A unit type the dialog does not offer has no units to show.
    if (unitTypes.ListIndex() < 0) return;
    ole::CollectionPtr names;
    Database().GetUnitNames(unitTypes.Text(), names);
    // "Unitless" without units of its own has its one unit, "None".
    if ((!names || names->Count() == 0) && unitTypes.Text() == LoadResString(kRowUnitless)) {
      units.AddItem(LoadResString(kRowNone));
      units.ListIndex(0);
      return;
    }
    std::string base;
    Database().GetDefaultUnit(unitTypes.Text(), base);
    for (const std::string& name : Texts(names)) units.AddItem(name);
    SelectEntry(units, base);
  } catch (const std::exception& e) {
    ShowFailure(kRowUnitsFailed, e);
  }
}

void cDatasheet::ReadForm() {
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
        record.SetUnitType(LoadResString(kRowUnitless));
        record.SetControlList(std::string("0") + Delimiter() + "1");
        record.SetDefaultValue(form.Get<ComboBox>("cmbChkValue").Text() == LoadResString(kRowFalse)
                                   ? "False"
                                   : "True");
        break;
      default:
        break;
    }
    if (record.UnitType() == LoadResString(kRowUnitless)) type += kUnitlessOffset;
    record.SetControlType(static_cast<ledgery::dsFieldTypes>(type));
    record.SetRequiredField(form.Get<CheckBox>("chkReqField").Value() == 1);
    record.SetTabStop(form.Get<CheckBox>("chkTab").Value() == 1);
    record.SetQuickData(form.Get<CheckBox>("chkQD").Value() == 1);
    record.SetLabel(form.Get<TextBox>("txtLabel").Text());
  } catch (const std::exception& e) {
    ShowFailure(kRowReadFailed, e);
  }
}

void cDatasheet::UpdateForm(const std::string& fieldName, const std::string& source) {
  try {
    if (fieldName == LoadResString(kRowNewField) || fieldName == LoadResString(kRowNone)) return;
    if (source != "txtInherited") return;
    auto record = Project().GetFieldInfo("", {fieldName}).at(0)->Duplicate();
    record->SetFieldName(form_->Get<TextBox>("txtFieldName").Text());
    fieldInfo_ = std::move(record);
    UpdateFormCommonArea();
  } catch (const std::exception& e) {
    ShowFailure(kRowUpdateFailed, e);
  }
}

void cDatasheet::UpdateFormCommonArea() {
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
    ShowFailure(kRowUpdateFailed, e);
  }
}

}  // namespace formbay
