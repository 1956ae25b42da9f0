/*
 * Lets the user put together a list of distinct texts and hands it to an ICtrlListOwner. ShowForm
 * has to come first, as it stores the owner and clears the earlier result before the modal
 * display. Until OK the entries exist only in the list box; cmdOK_Click then copies them into
 * colList_ and calls the owner's BuildCtrlList. Cancel merely hides the form, so colList_ stays
 * without a value and the owner is not called.
 */
#include "FormbayDLL/Customization/dlgCustDSCtrlList.h"

#include <algorithm>

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "FormbayDLL/Customization/ICtrlListOwner.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/Line.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"

namespace formbay {
namespace {

constexpr std::int32_t kHelpTopic = 1056;

}  // namespace

void dlgCustDSCtrlList::Build() {
  using namespace forms;
  FixedDialog(*this, " List of Values", 3570, 3255);

  const auto label = Add<Label>("lblValues");
  label->Caption("&Values:");
  label->Move(120, 120, 1935, 195);
  const auto value = Add<TextBox>("txtValue");
  value->Move(120, 360, 1935, 285);
  value->Change.Connect([this] { Get<CommandButton>("cmdAdd").Enabled(true); });
  const auto values = Add<ListBox>("lstValues");
  values->Move(120, 720, 1935, 1425);
  values->Click.Connect([this] {
    Get<CommandButton>("cmdRemove").Enabled(Get<ListBox>("lstValues").ListIndex() >= 0);
  });

  const auto add = AddButton(*this, "cmdAdd", "&Add", 2280, 720);
  // As the default button, Add answers the Enter key, so several values can be typed one after
  // another.
  add->Default(true);
  add->Click.Connect([this] { cmdAdd_Click(); });
  AddButton(*this, "cmdRemove", "&Remove", 2280, 1200)->Click.Connect([this] { cmdRemove_Click(); });
  AddButton(*this, "cmdOK", "OK", 1005, 2760)->Click.Connect([this] { cmdOK_Click(); });
  const auto cancel = AddButton(*this, "cmdCancel", "Cancel", 2280, 2760);
  cancel->Cancel(true);
  cancel->Click.Connect([this] { Hide(); });
  AddHelpButton(*this, *this, 120, 2760, [] { return kHelpTopic; });

  Add<Line>("linShadow")->Points(0, 2628, 3570, 2628);
  Add<Line>("linHighlight")->Points(0, 2640, 3570, 2640);
  Get<Line>("linShadow").BorderColor(kSysButtonShadow);
  Get<Line>("linHighlight").BorderColor(ToColor(0x80000014u));  // the 3-D highlight
}

void dlgCustDSCtrlList::Form_Load() { corva::SetProperFont(*this); }

void dlgCustDSCtrlList::ShowForm(ICtrlListOwner& owner) {
  // Only the address is kept, and cmdOK_Click uses it later, so the owner has to live as long as
  // the dialog is open.
  owner_ = &owner;
  colList_.reset();
  HelpContextID(kHelpTopic);
  Show(forms::vbModal);
}

void dlgCustDSCtrlList::cmdAdd_Click() {
  forms::TextBox& value = Get<forms::TextBox>("txtValue");
  forms::ListBox& values = Get<forms::ListBox>("lstValues");
  std::string entry = value.Text();
  // Replaced before the comparison, so "1,5" is recognised as the entry "1.5" already in the list.
  std::replace(entry.begin(), entry.end(), ',', '.');
  bool present = false;
  for (std::int16_t i = 0; i < values.ListCount() && !present; ++i) present = values.List(i) == entry;
  if (!present) values.AddItem(entry);
  value.Text("");
  // Comes after the text is cleared, because the Change handler enables the button on a change of
  // the text.
  Get<forms::CommandButton>("cmdAdd").Enabled(false);
  value.SetFocus();
}

void dlgCustDSCtrlList::cmdRemove_Click() {
  forms::ListBox& values = Get<forms::ListBox>("lstValues");
  if (values.ListIndex() >= 0) values.RemoveItem(values.ListIndex());
  // The index is read again, since the removal can leave no entry selected.
  Get<forms::CommandButton>("cmdRemove").Enabled(values.ListIndex() >= 0);
}

void dlgCustDSCtrlList::cmdOK_Click() {
  Hide();
  const forms::ListBox& values = Get<forms::ListBox>("lstValues");
  std::vector<std::string> entries;
  for (std::int16_t i = 0; i < values.ListCount(); ++i) entries.push_back(values.List(i));
  // Stored before the owner is called, so colList() already returns the entries while
  // BuildCtrlList runs. An empty list box gives an empty vector, which differs from the missing
  // value after Cancel.
  colList_ = entries;
  if (owner_) owner_->BuildCtrlList(entries);
}

}  // namespace formbay
