#include "FormbayDLL/Customization/dlgChooseFields.h"

#include <vector>

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Customization/HelpButton.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

constexpr std::int32_t kRowAll = 8501;
constexpr std::int32_t kRowNone = 8502;
constexpr std::int32_t kRowNoField = 8631;
constexpr std::int32_t kAllFields = 0;  // dbAll: every field, the tag field included

void Fill(forms::ComboBox& box, const std::vector<std::string>& names) {
  for (const std::string& name : names) box.AddItem(name);
}

}  // namespace

void dlgChooseFields::Build() {
  using namespace forms;
  Caption("Choose Fields");
  BorderStyle(vbFixedDialog);
  MinButton(false);
  MaxButton(false);
  ShowInTaskbar(false);
  StartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 4380, 2640);

  Add<Label>("Label1")->Caption("&Category: ");
  Get<Label>("Label1").Move(120, 180, 1092, 252);
  auto category = Add<ComboBox>("cmbCategory");
  category->Style(vbComboDropdownList);
  category->Move(1260, 120, 2952, 288);
  category->Click.Connect([this] { cmbCategory_Click(); });
  auto categoryLabel = Add<Label>("lblCategory");
  categoryLabel->BorderStyle(1);
  categoryLabel->Move(1260, 120, 2952, 288);
  categoryLabel->Visible(false);

  Add<Label>("Label2")->Caption("&Datasheet: ");
  Get<Label>("Label2").Move(120, 660, 1092, 252);
  auto datasheet = Add<ComboBox>("cmbDatasheet");
  datasheet->Style(vbComboDropdownList);
  datasheet->Move(1260, 600, 2952, 288);
  datasheet->Click.Connect([this] { cmbDatasheet_Click(); });
  auto datasheetLabel = Add<Label>("lblDatasheet");
  datasheetLabel->BorderStyle(1);
  datasheetLabel->Move(1260, 600, 2952, 288);
  datasheetLabel->Visible(false);

  Add<Label>("Label3")->Caption("&Field: ");
  Get<Label>("Label3").Move(120, 1140, 1092, 252);
  auto field = Add<ComboBox>("cmbField");
  field->Style(vbComboDropdownList);
  field->Move(1260, 1080, 2952, 288);

  AddHelpButton(*this, 120, 1680, [this] { return helpTopic_; });
  auto ok = Add<CommandButton>("cmdOK");
  ok->Caption("OK");
  ok->Default(true);
  ok->Move(1800, 1680, 1155, 375);
  ok->Click.Connect([this] { cmdOK_Click(); });
  auto cancel = Add<CommandButton>("cmdCancel");
  cancel->Caption("Cancel");
  cancel->Cancel(true);
  cancel->Move(3060, 1680, 1155, 375);
  cancel->Click.Connect([this] { cmdCancel_Click(); });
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
  Fill(box, category == LoadResString(kRowAll) ? Project().GetDatasheetList()
                                               : Project().GetDSByCat(category));
  Get<forms::Label>("lblDatasheet").Caption("");
}

void dlgChooseFields::FillFields() {
  auto& box = Get<forms::ComboBox>("cmbField");
  box.Clear();
  if (AddNoneField) box.AddItem(LoadResString(kRowNone));
  const std::string datasheet = Get<forms::Label>("lblDatasheet").Caption();
  if (!datasheet.empty()) Fill(box, Project().GetFieldList(kAllFields, datasheet));
}

void dlgChooseFields::cmbCategory_Click() {
  Get<forms::Label>("lblCategory").Caption(Get<forms::ComboBox>("cmbCategory").Text());
  FillDatasheets();
  FillFields();
}

void dlgChooseFields::cmbDatasheet_Click() {
  Get<forms::Label>("lblDatasheet").Caption(Get<forms::ComboBox>("cmbDatasheet").Text());
  FillFields();
}

void dlgChooseFields::cmdOK_Click() {
  if (Get<forms::ComboBox>("cmbField").ListIndex() < 0) {
    (void)formbay::ShowMessage(LoadResString(kRowNoField),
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
  if (unloadMode == forms::vbFormControlMenu) cancelled_ = true;
}

}  // namespace formbay
