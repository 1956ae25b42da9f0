/*
 * Runs the modal dialog in which a datasheet field is defined or edited: name, label, inheritance,
 * type, default value, units and options. The handlers check the name and keep the controls
 * consistent, while the owner interface holds the field record and does the storing and the work
 * on shapes. Whether cmdAdd is enabled doubles as the sign that there is input to store, and
 * cmdOK_Click relies on it. While startup_ is set, changes made to the controls do not count as
 * edits and do not call back into the owner.
 */
#include "FormbayDLL/Datasheets/dlgEditField.h"

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/cDSCtrlList.h"
#include "FormbayDLL/Datasheets/IEditFieldOwner.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/Common/SystemColors.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

using forms::CheckBox;
using forms::ComboBox;
using forms::CommandButton;
using forms::TextBox;

constexpr std::int32_t kHelpEdit = 1042;
constexpr std::int32_t kHelpAdd = 1048;
// Positions in the cmbFieldType list. Whatever fills that list must keep this order, because
// cmbFieldType_Click compares ListIndex with these values.
constexpr std::int16_t kEditBox = 0;
constexpr std::int16_t kDropdown = 1;
constexpr std::int16_t kCheckBox = 2;

// A control and its label enabled together, with the background of an
// editable or a disabled list.
void Usable(forms::Form& form, const char* control, const char* label, bool on) {
  auto& box = form.Get<ComboBox>(control);
  box.Enabled(on);
  box.BackColor(on ? forms::kSysWindowBackground : forms::kSysButtonFace);
  form.Get<forms::Label>(label).Enabled(on);
}

}  // namespace

void dlgEditField::Build() {
  using namespace forms;
  FixedDialog(*this, "Datasheet Builder ", 5850, 5880);
  // A label and its control, placed in a frame when one is given.
  const auto labelled = [this](Control* frame, const char* labelName, const char* caption,
                               std::int32_t labelLeft, std::int32_t top) {
    auto label = Add<Label>(labelName);
    label->Caption(caption);
    // The label sits 48 lower than its control, so both can be given the same top: 108 puts the
    // name label at 156.
    label->Move(labelLeft, top + 48, 1080, 252);
    if (frame) label->Container(frame);
  };
  const auto list = [this](Control* frame, const char* name, std::int32_t left, std::int32_t top,
                           std::int32_t width) {
    auto box = Add<ComboBox>(name);
    box->Style(vbComboDropdownList);
    box->Move(left, top, width, 315);
    if (frame) box->Container(frame);
    return box;
  };

  labelled(nullptr, "lblFieldName", "&Field Name:", 288, 108);
  const auto name = Add<TextBox>("txtFieldName");
  name->Move(1440, 108, 3120, 285);
  // A key press in the name box enables the button in both modes; the other controls do so through
  // Changed, and only in edit mode.
  name->KeyDown.Connect([this](std::int16_t&, std::int16_t) { Get<CommandButton>("cmdAdd").Enabled(true); });
  name->Change.Connect([this] { txtFieldName_Change(); });
  name->Validate.Connect([this](bool& cancel) { txtFieldName_Validate(cancel); });
  labelled(nullptr, "lblLabel", "&Label:", 288, 504);
  const auto labelBox = Add<TextBox>("txtLabel");
  labelBox->Move(1440, 504, 3120, 285);
  labelBox->Change.Connect([this] { Changed(); });

  const auto inheritance = Add<Frame>("fraInheritance");
  inheritance->Caption("Inheritance");
  inheritance->Move(120, 912, 4920, 732);
  labelled(inheritance.get(), "lblInheritFrom", "&Inherit from:", 168, 300);
  list(inheritance.get(), "cmbInheritFrom", 1200, 300, 3132)->Click.Connect([this] { cmbInheritFrom_Click(); });

  const auto properties = Add<Frame>("fraProperties");
  properties->Caption("Field Properties");
  properties->Move(120, 1812, 4920, 2376);
  labelled(properties.get(), "lblFieldType", "Fiel&d Type:", 168, 300);
  const auto type = list(properties.get(), "cmbFieldType", 1200, 300, 2652);
  // Remembers the type from before the list opened, so that cmbFieldType_Click can tell a real
  // change from picking the same type again.
  type->DropDown.Connect([this] { typeAtDropDown_ = Get<ComboBox>("cmbFieldType").ListIndex(); });
  type->Click.Connect([this] { cmbFieldType_Click(); });
  const auto more = AddButton(*this, "cmdList", "...", 3912, 300, 420, 315);
  more->Container(properties.get());
  more->Click.Connect([this] { cmdList_Click(); });
  labelled(properties.get(), "lblValue", "Default &Value:", 168, 720);
  // txtValue, cmbValue and cmbChkValue share one position; cmbFieldType_Click makes one of them
  // visible according to the type.
  const auto value = Add<TextBox>("txtValue");
  value->Move(1200, 720, 3132, 315);
  value->Container(properties.get());
  value->Change.Connect([this] { Changed(); });
  list(properties.get(), "cmbValue", 1200, 720, 3132)->Click.Connect([this] { Changed(); });
  list(properties.get(), "cmbChkValue", 1200, 720, 3132)->Click.Connect([this] { Changed(); });
  labelled(properties.get(), "lblUnitType", "Unit &Type:", 168, 1140);
  list(properties.get(), "cmbUnitType", 1200, 1140, 3132)->Click.Connect([this] { cmbUnitType_Click(); });
  labelled(properties.get(), "lblUnit", "Default &Unit:", 168, 1560);
  list(properties.get(), "cmbUnit", 1200, 1560, 3132)->Click.Connect([this] { Changed(); });
  labelled(properties.get(), "lblPrecision", "&Precision:", 168, 1980);
  list(properties.get(), "cmbPrecision", 1200, 1980, 3132)->Click.Connect([this] { Changed(); });

  const auto options = Add<Frame>("fraOptions");
  options->Caption("Options");
  options->Move(120, 4320, 4920, 732);
  const auto check = [&](const char* checkName, const char* caption, std::int32_t left) {
    auto box = Add<CheckBox>(checkName);
    box->Caption(caption);
    box->Move(left, 300, 1500, 252);
    box->Container(options.get());
    box->Click.Connect([this] { Changed(); });
  };
  check("chkReqField", "&Required Field", 168);
  check("chkTab", "Tab &Stop", 1740);
  check("chkQD", "Datasheet &Window", 3312);

  AddHelpButton(*this, *this, 120, 5400, [this] { return EditMode() ? kHelpEdit : kHelpAdd; })
      ->CausesValidation(false);
  AddButton(*this, "cmdAdd", "&Add Field ", 615, 5400)->Click.Connect([this] { cmdAdd_Click(); });
  const auto reset = AddButton(*this, "cmdReset", "R&eset", 1830, 5400);
  reset->CausesValidation(false);
  reset->Click.Connect([this] { cmdReset_Click(); });
  const auto ok = AddButton(*this, "cmdOK", "OK", 3045, 5400);
  ok->Default(true);
  ok->Click.Connect([this] { cmdOK_Click(); });
  const auto cancel = AddButton(*this, "cmdCancel", "Cancel", 4260, 5400);
  cancel->Cancel(true);
  // Cancel, Reset and Help do not trigger validation, so a name that is refused cannot keep the
  // user from reaching them.
  cancel->CausesValidation(false);
  cancel->Click.Connect([this] { cmdCancel_Click(); });
}

void dlgEditField::Form_Load() { corva::SetProperFont(*this); }

void dlgEditField::StartUp() {
  HelpContextID(EditMode() ? kHelpEdit : kHelpAdd);
  // The modal Show returns once the form is hidden, which OK and Cancel do with Hide.
  Show(forms::vbModal);
}

void dlgEditField::EnableChange() {
  auto& button = Get<CommandButton>("cmdAdd");
  button.Caption(LoadResString(str::kApply));
  button.Enabled(true);
}

void dlgEditField::Changed() {
  // Filling the controls by code raises the same events as typing. Without the startup_ test,
  // merely opening a field would offer Apply.
  if (EditMode() && !startup_) EnableChange();
}

std::string dlgEditField::TypedName() { return Get<TextBox>("txtFieldName").Text(); }

void dlgEditField::txtFieldName_Change() {
  // The label follows the name of a field not yet defined.
  if (!EditMode() || owner_->m_objFieldInfo()->FieldName().empty())
    Get<TextBox>("txtLabel").Text(TypedName());
}

void dlgEditField::txtFieldName_Validate(bool& cancel) {
  if (!NameAccepted()) cancel = true;
}

// An empty name passes, so the user can leave the box, and so does one that VerifyFieldName turns
// down, which NameRefused and cmdOK_Click report later. For other names the answer of
// ValidateFieldName decides.
bool dlgEditField::NameAccepted() {
  const std::string name = TypedName();
  if (name.empty() || !Project().VerifyFieldName(name, owner_->DSName())) return true;
  return Project().ValidateFieldName(owner_->DSName(), name);
}

bool dlgEditField::NameRefused(std::int32_t emptyIcon) {
  const std::string name = TypedName();
  if (name.empty()) {
    (void)ShowMessage(LoadResString(str::kEnterFieldName), emptyIcon, Caption());
    return true;
  }
  // The name already stored in the record is exempt, so an unchanged name is not reported as in
  // use.
  if (name != owner_->m_objFieldInfo()->FieldName() &&
      !Project().VerifyFieldName(name, owner_->DSName())) {
    (void)ShowMessage(LoadResString(str::kFieldNameInUse), corva::kMbExclamation, Caption());
    return true;
  }
  return false;
}

void dlgEditField::cmbInheritFrom_Click() {
  Changed();
  if (!startup_) owner_->UpdateForm(Get<ComboBox>("cmbInheritFrom").Text(), "txtInherited");
}

void dlgEditField::cmbUnitType_Click() {
  Changed();
  if (!startup_) owner_->UpdateUnitList();
}

void dlgEditField::cmbFieldType_Click() {
  Changed();
  const std::int16_t position = Get<ComboBox>("cmbFieldType").ListIndex();
  // Without a selection there is no type to adapt to, and the controls stay as they are.
  if (position < 0) return;
  Get<CommandButton>("cmdList").Enabled(position == kDropdown);
  Get<TextBox>("txtValue").Visible(position == kEditBox);
  Get<ComboBox>("cmbValue").Visible(position == kDropdown);
  Get<ComboBox>("cmbChkValue").Visible(position == kCheckBox);
  // An edit box has units and precision, a drop-down list units only, and a check box neither. A
  // type without precision is also set back to the first precision entry.
  Usable(*this, "cmbUnitType", "lblUnitType", position != kCheckBox);
  Usable(*this, "cmbUnit", "lblUnit", position != kCheckBox);
  Usable(*this, "cmbPrecision", "lblPrecision", position == kEditBox);
  if (position != kEditBox) Get<ComboBox>("cmbPrecision").ListIndex(0);
  switch (position) {
    case kEditBox:
      // The default value is cleared only when coming from another type; choosing the edit box
      // again keeps what was typed.
      if (typeAtDropDown_ != kEditBox) Get<TextBox>("txtValue").Text("");
      break;
    case kDropdown:
      // Switching to a drop-down list asks for its values at once. During start-up, or when the
      // type already was a drop-down list, the value dialog does not open by itself.
      if (typeAtDropDown_ != kDropdown && !startup_) cmdList_Click();
      break;
    case kCheckBox: {
      Get<ComboBox>("cmbChkValue").ListIndex(0);
      auto& unitTypes = Get<ComboBox>("cmbUnitType");
      const std::string unitless = LoadResString(str::kUnitless);
      // The entry is found by its text, and the loop ends at the first match. If there is none, at
      // stays -1 and the unit type is left unselected.
      std::int16_t at = -1;
      for (std::int16_t i = 0; i < unitTypes.ListCount() && at < 0; ++i)
        if (unitTypes.List(i) == unitless) at = i;
      unitTypes.ListIndex(at);
      break;
    }
    default:
      break;
  }
}

void dlgEditField::cmdList_Click() {
  Changed();
  cDSCtrlList values(ContextRef());
  values.ShowForm(owner_->m_objFieldInfo());
  auto& box = Get<ComboBox>("cmbValue");
  // A null list means there is nothing to take over, so the entries already in the box stay. The
  // first entry is then selected in either case, if there is one.
  if (values.colControlList()) {
    box.Clear();
    for (const std::string& entry : *values.colControlList()) box.AddItem(entry);
  }
  if (box.ListCount() > 0) box.ListIndex(0);
}

void dlgEditField::cmdAdd_Click() {
  if (NameRefused(corva::kMbExclamation)) return;
  owner_->ReadForm();
  // The shape comes first, and the field is inserted into the database only if that succeeded.
  // When both succeed, a blank record is set before InitialiseForm, ready for the next field.
  if (owner_->AddFieldShape(false) && owner_->InsertFieldDB()) {
    owner_->SetFieldInfo(std::make_shared<ledgery::cFieldInfo>());
    owner_->InitialiseForm();
  }
  // While the button is off, cmdOK_Click closes the dialog without storing. The next key in the
  // name box turns it on again.
  Get<CommandButton>("cmdAdd").Enabled(false);
  Get<TextBox>("txtFieldName").SetFocus();
}

void dlgEditField::cmdOK_Click() {
  // Checked here as well, because Enter can click the default button while the focus is still in
  // the name box.
  if (!NameAccepted()) return;
  owner_->ArrangeShapes();
  const std::string name = TypedName();
  // Unlike in NameRefused, an empty name gets past this point: with nothing to store the dialog
  // may close without one, and the message for it comes only further down.
  if (!name.empty() && name != owner_->m_objFieldInfo()->FieldName() &&
      !Project().VerifyFieldName(name, owner_->DSName())) {
    (void)ShowMessage(LoadResString(str::kFieldNameInUse), corva::kMbExclamation, Caption());
    return;
  }
  if (!Get<CommandButton>("cmdAdd").Enabled()) {
    Hide();
    return;
  }
  if (name.empty()) {
    (void)ShowMessage(LoadResString(str::kEnterFieldName), corva::kMbInformation, Caption());
    return;
  }
  bool stored = false;
  if (EditMode()) {
    stored = owner_->UpdateFieldDB();
  } else {
    owner_->ReadForm();
    stored = owner_->AddFieldShape(false) && owner_->InsertFieldDB();
  }
  // If storing fails the dialog stays open with the input intact.
  if (stored) Hide();
}

void dlgEditField::cmdReset_Click() {
  // The blank record has no field name, so txtFieldName_Change lets the label follow the typed
  // name again, even in edit mode.
  owner_->SetFieldInfo(std::make_shared<ledgery::cFieldInfo>());
  Get<TextBox>("txtFieldName").SetFocus();
  owner_->InitialiseForm();
}

// Closes without storing the current input. Fields already stored through cmdAdd are not taken
// back, and the shapes are arranged as they are on OK.
void dlgEditField::cmdCancel_Click() {
  owner_->ArrangeShapes();
  Hide();
}

}  // namespace formbay
