#include "FormbayDLL/Customization/dlgCustDSTabOrder.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Common/DialogLayout.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Windowing/WindowManager.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

using forms::CommandButton;
using forms::ListBox;

constexpr std::int32_t kHelpTopic = 1051;
// SelectShape: deselect every other shape, then select this one.
constexpr std::int32_t kSelectAlone = 258;

// Moves item k + 1 (k from 0) of one list to the end of another; the moved
// item keeps no key, since the two lists key their items differently.
void MoveItem(ole::Collection& from, std::int16_t k, ole::Collection& to) {
  const ole::Variant position(std::int32_t{k + 1});
  to.Add(from.Item(position));
  from.Remove(position);
}

// Items `first` and `first` + 1 (from 1) change places.
void SwapItems(ole::Collection& list, std::int32_t first) {
  const ole::Variant second(first + 1);
  const ole::Variant item = list.Item(second);
  const std::optional<std::string> key = list.KeyAt(first + 1);
  list.Remove(second);
  list.AddBefore(item, key, ole::Variant(first));
}

}  // namespace

void dlgCustDSTabOrder::Build() {
  using namespace forms;
  FixedDialog(*this, "Set Tab Order", 6600, 4200);

  auto dsLabel = Add<Label>("Label2");
  dsLabel->Caption("&Fields Without Tab Stop:");
  dsLabel->Move(120, 120, 2400, 252);
  Add<ListBox>("lstDSFields")->Move(120, 360, 2400, 2940);
  const char* captions[] = {"-->", "All -->", "<--", "<-- All"};
  for (std::int16_t i = 0; i < 4; ++i) {
    auto button = Add<CommandButton>("cmdAddRemove", i);
    button->Caption(captions[i]);
    button->Move(2640, 600 + 480 * i, 1155, 375);
    button->Click.Connect([this, i] { cmdAddRemove_Click(i); });
  }
  auto tabLabel = Add<Label>("Label1");
  tabLabel->Caption("Fields With &Tab Stop:");
  tabLabel->Move(3915, 120, 2400, 252);
  auto tab = Add<ListBox>("lstTabFields");
  tab->Move(3915, 360, 2400, 2940);
  tab->Click.Connect([this] { lstTabFields_Click(); });
  AddButton(*this, "cmdMoveUp", "Move &Up", 3915, 3360)->Click.Connect([this] { cmdMoveUp_Click(); });
  AddButton(*this, "cmdMoveDown", "Move &Down", 5160, 3360)->Click.Connect([this] {
    cmdMoveDown_Click();
  });

  AddHelpButton(*this, *this, 120, 3780, [] { return kHelpTopic; });
  auto ok = AddButton(*this, "btnOK", "OK", 3915, 3780);
  ok->Default(true);
  ok->Click.Connect([this] { btnOK_Click(); });
  auto cancel = AddButton(*this, "btnCancel", "Cancel", 5160, 3780);
  cancel->Cancel(true);
  cancel->Click.Connect([this] { btnCancel_Click(); });
}

void dlgCustDSTabOrder::Form_Load() { corva::SetProperFont(*this); }

void dlgCustDSTabOrder::ShowForm(const std::shared_ptr<tavlo::TavloApplication>& appTavlo) {
  appTavlo_ = appTavlo;
  HelpContextID(kHelpTopic);
  Show(forms::vbModeless);
  forms::Desktop::Instance().Windows().ShowWindow(hWnd(), forms::SW_SHOWNORMAL);
}

void dlgCustDSTabOrder::cmdAddRemove_Click(std::int16_t index) {
  auto& ds = Get<ListBox>("lstDSFields");
  auto& tab = Get<ListBox>("lstTabFields");
  ListBox& from = index < 2 ? ds : tab;
  const bool all = index == 1 || index == 3;
  const std::int16_t selected = from.ListIndex();
  for (auto k = static_cast<std::int16_t>(from.ListCount() - 1); k >= 0; --k) {
    if (!all && k != selected) continue;
    if (index < 2)
      MoveToTabList(k);
    else
      MoveToNonTabList(k);
  }
}

void dlgCustDSTabOrder::MoveToTabList(std::int16_t k) {
  MoveEntry(k, {colDSLabels, colDSFields, colDSIndex}, {colTabLabels, colTabFields, colTabIndex},
            Get<ListBox>("lstDSFields"), Get<ListBox>("lstTabFields"));
}

void dlgCustDSTabOrder::MoveToNonTabList(std::int16_t k) {
  MoveEntry(k, {colTabLabels, colTabFields, colTabIndex}, {colDSLabels, colDSFields, colDSIndex},
            Get<ListBox>("lstTabFields"), Get<ListBox>("lstDSFields"));
}

// Entry k (from 0) of one side goes to the end of the other: its label,
// field name and shape ID, and its line in the list box.
void dlgCustDSTabOrder::MoveEntry(std::int16_t k, const Side& from, const Side& to,
                                  ListBox& fromBox, ListBox& toBox) {
  for (std::size_t list = 0; list < from.size(); ++list) MoveItem(*from[list], k, *to[list]);
  toBox.AddItem(fromBox.List(k));
  fromBox.RemoveItem(k);
}

// Entries k - 1 and k (from 0) of the tab-stop lists change places.
void dlgCustDSTabOrder::SwapWithPrevious(std::int16_t k) {
  for (ole::Collection* list : {colTabLabels.get(), colTabFields.get(), colTabIndex.get()})
    SwapItems(*list, k);
}

// Entries k and k + 1 (from 0) of the tab-stop lists change places.
void dlgCustDSTabOrder::SwapWithNext(std::int16_t k) {
  for (ole::Collection* list : {colTabLabels.get(), colTabFields.get(), colTabIndex.get()})
    SwapItems(*list, k + 1);
}

void dlgCustDSTabOrder::cmdMoveUp_Click() {
  auto& tab = Get<ListBox>("lstTabFields");
  const std::int16_t k = tab.ListIndex();
  if (k <= 0) return;
  const std::string text = tab.List(k);
  tab.List(k, tab.List(static_cast<std::int16_t>(k - 1)));
  tab.List(static_cast<std::int16_t>(k - 1), text);
  SwapWithPrevious(k);
  tab.ListIndex(static_cast<std::int16_t>(k - 1));
}

void dlgCustDSTabOrder::cmdMoveDown_Click() {
  auto& tab = Get<ListBox>("lstTabFields");
  const std::int16_t k = tab.ListIndex();
  if (k < 0 || k >= tab.ListCount() - 1) return;
  const std::string text = tab.List(k);
  tab.List(k, tab.List(static_cast<std::int16_t>(k + 1)));
  tab.List(static_cast<std::int16_t>(k + 1), text);
  SwapWithNext(k);
  tab.ListIndex(static_cast<std::int16_t>(k + 1));
}

// The picked field's shape becomes the only selected shape of the current
// window; when the current page has no such shape (another window became
// current meanwhile) nothing is selected and nothing is reported.
void dlgCustDSTabOrder::lstTabFields_Click() {
  const std::int16_t k = Get<ListBox>("lstTabFields").ListIndex();
  if (k < 0) return;
  try {
    nItem = colTabIndex->Item(std::int32_t{k + 1}).ToInt16();
  } catch (const ole::AutomationError&) {
    return;
  }
  const std::shared_ptr<tavlo::TavloApplication> app = appTavlo_.lock();
  if (!app) return;
  const auto page = app->CurrentPage();
  const auto window = app->CurrentWindow();
  if (!page || !window) return;
  std::shared_ptr<tavlo::TavloShape> shape;
  try {
    shape = page->Shapes()->ByNumber(nItem);
  } catch (const ole::AutomationError&) {
    return;
  }
  window->SelectShape(shape, kSelectAlone);
}

// OK and Cancel end by dropping the dialog from inside its own button's
// click: the form and the button are held until the click is over.
void dlgCustDSTabOrder::btnOK_Click() {
  const auto form = weak_from_this().lock();
  const auto button = SharedOf(FindControl("btnOK"));
  Hide();
  Accepted.Raise();
}

void dlgCustDSTabOrder::btnCancel_Click() {
  const auto form = weak_from_this().lock();
  const auto button = SharedOf(FindControl("btnCancel"));
  Hide();
  Cancelled.Raise();
}

}  // namespace formbay
