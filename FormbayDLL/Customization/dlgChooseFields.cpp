/*
 * Narrows a choice down to one field through three linked lists. A pick in the category list is
 * copied into lblCategory, which FillDatasheets reads to query the project; a pick in the
 * datasheet list goes into lblDatasheet, which FillFields reads in turn. Each label therefore has
 * to be written before the list below it is refilled. OK and Cancel only hide the form, so the
 * picks and cancelled_ can still be read from it afterwards.
 */
#include "FormbayDLL/Customization/dlgChooseFields.h"

#include <vector>

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

constexpr std::int32_t kAllFields = 0;  // dbAll: every field, the tag field included

void Fill(forms::ComboBox& box, const std::vector<std::string>& names) {
  for (const std::string& name : names) box.AddItem(name);
}

}  // namespace

void dlgChooseFields::Build() {
  using namespace forms;
  FixedDialog(*this, "Choose Fields", 4380, 2640);
  // One row per choice: its label, its list and the sunken label shown
  // instead of the list when the choice is fixed.
  const auto addRow = [this](const char* label, const char* caption, const char* list,
                             const char* fixed, std::int32_t top) {
    Add<Label>(label)->Caption(caption);
    Get<Label>(label).Move(120, top + 60, 1092, 252);
    auto box = Add<ComboBox>(list);
    box->Style(vbComboDropdownList);
    box->Move(1260, top, 2952, 288);
    if (!fixed) return box;
    auto sunken = Add<Label>(fixed);
    sunken->BorderStyle(1);
    sunken->Move(1260, top, 2952, 288);
    sunken->Visible(false);
    return box;
  };
  addRow("Label1", "&Category: ", "cmbCategory", "lblCategory", 120)->Click.Connect([this] {
    cmbCategory_Click();
  });
  addRow("Label2", "&Datasheet: ", "cmbDatasheet", "lblDatasheet", 600)->Click.Connect([this] {
    cmbDatasheet_Click();
  });
  addRow("Label3", "&Field: ", "cmbField", nullptr, 1080);

  AddHelpButton(*this, *this, 120, 1680, [this] { return helpTopic_; });
  AddOkCancelButtons(
      *this, 1800, 1680, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });
}

void dlgChooseFields::Form_Load() {
  cancelled_ = false;
  corva::SetProperFont(*this);
}

void dlgChooseFields::HelpTopicID(std::int32_t topic) {
  helpTopic_ = topic;
  HelpContextID(topic);
}

void dlgChooseFields::FillDatasheets() {
  auto& box = Get<forms::ComboBox>("cmbDatasheet");
  const std::string category = Get<forms::Label>("lblCategory").Caption();
  box.Clear();
  // The "All" entry comes from the string resources, so the label is compared with that same text
  // and then leads to the unfiltered list.
  Fill(box, category == LoadResString(str::kAll) ? Project().GetDatasheetList()
                                                 : Project().GetDSByCat(category));
  // Clearing the box drops its pick, so the label has to be emptied too; otherwise FillFields
  // would go on listing the fields of a datasheet from the former category.
  Get<forms::Label>("lblDatasheet").Caption("");
}

void dlgChooseFields::FillFields() {
  auto& box = Get<forms::ComboBox>("cmbField");
  box.Clear();
  // Added before the datasheet is tested, so "None" can be chosen even while no datasheet is.
  if (AddNoneField) box.AddItem(LoadResString(str::kNone));
  const std::string datasheet = Get<forms::Label>("lblDatasheet").Caption();
  if (!datasheet.empty()) Fill(box, Project().GetFieldList(kAllFields, datasheet));
}

void dlgChooseFields::cmbCategory_Click() {
  Get<forms::Label>("lblCategory").Caption(Get<forms::ComboBox>("cmbCategory").Text());
  // The order matters: FillDatasheets empties lblDatasheet, and FillFields then finds no datasheet
  // and leaves at most the "None" entry.
  FillDatasheets();
  FillFields();
}

void dlgChooseFields::cmbDatasheet_Click() {
  Get<forms::Label>("lblDatasheet").Caption(Get<forms::ComboBox>("cmbDatasheet").Text());
  FillFields();
}

void dlgChooseFields::cmdOK_Click() {
  if (Get<forms::ComboBox>("cmbField").ListIndex() < 0) {
    (void)ShowMessage(LoadResString(str::kNoFieldSelected),
                               corva::kMbOkCancel | corva::kMbInformation);
    return;
  }
  cancelled_ = false;
  Hide();
}

void dlgChooseFields::cmdCancel_Click() {
  cancelled_ = true;
  Hide();
}

void dlgChooseFields::Form_QueryUnload(bool&, std::int16_t unloadMode) {
  // The close box does not pass through cmdCancel_Click, so the cancel is recorded here. Other
  // unload modes leave cancelled_ as the buttons set it.
  if (unloadMode == forms::vbFormControlMenu) cancelled_ = true;
}

}  // namespace formbay
