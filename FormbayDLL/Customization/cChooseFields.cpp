#include "FormbayDLL/Customization/cChooseFields.h"

#include <vector>

#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Customization/dlgChooseFields.h"
#include "FormbayDLL/FormbayStrings.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/Label.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

constexpr std::int32_t kAllFields = 0;  // dbAll: every field, the tag field included

// Selects the last entry equal to the text, else the first; nothing in an
// empty list. Selecting raises the list's Click, as a pick does.
void SelectPreset(forms::ComboBox& box, const std::string& text) {
  if (box.ListCount() == 0) return;
  std::int16_t found = 0;
  for (std::int16_t i = 0; i < box.ListCount(); ++i)
    if (box.List(i) == text) found = i;
  box.ListIndex(found);
}

// Shows either the list or, when fixed, the label in its place.
void ShowFixed(forms::ComboBox& box, forms::Label& label, bool fixed) {
  box.Visible(!fixed);
  label.Visible(fixed);
}

}  // namespace

cChooseFields::~cChooseFields() = default;

void cChooseFields::SetFixDatasheet(bool value) {
  fixDatasheet_ = value;
  if (value) fixCategory_ = true;
}

void cChooseFields::SetFixCategory(bool value) {
  fixCategory_ = value;
  if (!value) fixDatasheet_ = false;
}

void cChooseFields::FillDialog(dlgChooseFields& dialog) const {
  dialog.Caption(formCaption_);
  dialog.HelpTopicID(helpTopicID_);
  dialog.AddNoneField = addNoneField_;

  auto& categories = dialog.Get<forms::ComboBox>("cmbCategory");
  auto& categoryLabel = dialog.Get<forms::Label>("lblCategory");
  categories.Clear();
  ShowFixed(categories, categoryLabel, fixCategory_);
  if (fixCategory_) {
    categoryLabel.Caption(category_);
  } else {
    categories.AddItem(LoadResString(str::kAll));
    for (const std::string& name : Project().GetCategoryList()) categories.AddItem(name);
    // "All" when no category is equal; the pick refills the datasheets and fields.
    SelectPreset(categories, category_);
    categoryLabel.Caption(categories.Text());
  }

  auto& datasheets = dialog.Get<forms::ComboBox>("cmbDatasheet");
  auto& datasheetLabel = dialog.Get<forms::Label>("lblDatasheet");
  datasheets.Clear();
  ShowFixed(datasheets, datasheetLabel, fixDatasheet_);
  if (fixDatasheet_) {
    datasheetLabel.Caption(datasheet_);
  } else {
    const std::string category = categoryLabel.Caption();
    for (const std::string& name : category == LoadResString(str::kAll)
                                       ? Project().GetDatasheetList()
                                       : Project().GetDSByCat(category))
      datasheets.AddItem(name);
    SelectPreset(datasheets, datasheet_);
    datasheetLabel.Caption(datasheets.Text());
  }

  auto& fields = dialog.Get<forms::ComboBox>("cmbField");
  fields.Clear();
  if (addNoneField_) fields.AddItem(LoadResString(str::kNone));
  // A category without datasheets leaves no datasheet to ask for fields.
  if (!datasheetLabel.Caption().empty())
    for (const std::string& name : Project().GetFieldList(kAllFields, datasheetLabel.Caption()))
      fields.AddItem(name);
  SelectPreset(fields, field_);
}

void cChooseFields::ShowForm() {
  const auto dialog = forms::Form::New<dlgChooseFields>(ContextRef());
  dialog->Load();
  FillDialog(*dialog);
  dialog->Show(forms::vbModal);
  // The close box unloads the form: its cancel state is all there is to read.
  const bool cancelled = dialog->CancelStatus() || !dialog->IsLoaded();
  cancelStatus_ = cancelled ? "True" : "False";
  if (!cancelled) {
    field_ = dialog->Get<forms::ComboBox>("cmbField").Text();
    datasheet_ = dialog->Get<forms::Label>("lblDatasheet").Caption();
    category_ = dialog->Get<forms::Label>("lblCategory").Caption();
    noneFieldChosen_ = field_ == LoadResString(str::kNone);
  }
  dialog->Unload();
}

}  // namespace formbay
