// dlgEditField: the Datasheet Builder's dialog. Every event calls back the
// cDatasheetBuilder that opened it; the dialog itself keeps the mode, the start-up
// flag (while its driver fills it for the first time the change handlers
// neither mark changes, nor refresh the unit list, nor open the List of
// Values) and the field type shown when its list was last dropped down.
// In edit mode the hidden button "cmdAdd" is enabled by any change: it is
// the flag of unsaved changes that OK reads.
#pragma once

#include <cstdint>
#include <string>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class IEditFieldOwner;

class dlgEditField : public forms::Form, public DialogsPart {
 public:
  explicit dlgEditField(DialogsContextRef context)
      : Form("dlgEditField"), DialogsPart(std::move(context)) {}

  void SetOwner(IEditFieldOwner& owner) { owner_ = &owner; }
  std::int32_t FormMode() const { return formMode_; }
  void SetFormMode(std::int32_t mode) { formMode_ = mode; }
  bool fStartup() const { return startup_; }
  void SetStartup(bool on) { startup_ = on; }
  // Sets the help topic of the mode and shows the dialog modally.
  void StartUp();
  // Marks an unsaved change (edit mode): "cmdAdd" reads "Appl&y" and is enabled.
  void EnableChange();
  // The field type handler, also run when code selects a type.
  void cmbFieldType_Click();

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  bool EditMode() const { return formMode_ == 1; }
  // A change handler's part in every mode: EnableChange in edit mode outside start-up.
  void Changed();
  void txtFieldName_Change();
  void txtFieldName_Validate(bool& cancel);
  void cmbInheritFrom_Click();
  void cmbUnitType_Click();
  void cmdList_Click();
  void cmdAdd_Click();
  void cmdOK_Click();
  void cmdReset_Click();
  void cmdCancel_Click();
  // Whether a typed name is refused: empty (8669) or in use by another
  // field (8670); the message is shown with the given icon.
  bool NameRefused(std::int32_t emptyIcon);
  // Whether a new name that is free passes the database's check (which
  // shows its own message).
  bool NameAccepted();
  std::string TypedName();

  IEditFieldOwner* owner_ = nullptr;
  std::int32_t formMode_ = 0;
  bool startup_ = false;
  std::int16_t typeAtDropDown_ = 0;
};

}  // namespace formbay
