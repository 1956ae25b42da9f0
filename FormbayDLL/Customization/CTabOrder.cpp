/*
 * Passes the tab-order lists to the dialog and back, and publishes the class to automation
 * clients. The lists must be set before StartForm, which fills the list boxes from the labels and
 * gives the dialog the same collections; ReadForm then takes over whatever the dialog holds. The
 * destructor unloads the dialog, so the object has to live as long as the dialog is in use.
 */
#include "FormbayDLL/Customization/CTabOrder.h"

#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Customization/dlgCustDSTabOrder.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Windowing/WindowManager.h"
#include "Tavlo/TavloApplication.h"

namespace formbay {
namespace {

// The members' dispatch ids, in slot order of the class's interface.
constexpr ole::DispId kFirstSlot = 0x60030000;

}  // namespace

// Without a live context or a host the dialog is still made, but gets no parent window.
CTabOrder::CTabOrder(DialogsContextRef context)
    : dialog_(forms::Form::New<dlgCustDSTabOrder>(context)) {
  // A child of the host's main window, so that it stays over the drawing.
  if (const DialogsContextPtr held = context.lock(); held && held->AppTavlo)
    forms::Desktop::Instance().Windows().SetParent(dialog_->hWnd(),
                                                   held->AppTavlo->MainWindowHandle());
}

// Unloads the dialog without saving (the close box may have done so already).
CTabOrder::~CTabOrder() {
  if (dialog_) dialog_->Unload();
}

void CTabOrder::StartForm(const std::shared_ptr<tavlo::TavloApplication>& appTavlo) {
  auto& dialog = *dialog_;
  auto& ds = dialog.Get<forms::ListBox>("lstDSFields");
  auto& tab = dialog.Get<forms::ListBox>("lstTabFields");
  // Emptied first, so that a second StartForm does not list the labels twice.
  ds.Clear();
  tab.Clear();
  // Both label collections are dereferenced here and must not be null; the other four are only
  // handed on.
  for (const ole::Variant& label : *colDSLabels_) ds.AddItem(label.ToString());
  for (const ole::Variant& label : *colTabLabels_) tab.AddItem(label.ToString());
  dialog.colTabFields = colTabFields_;
  dialog.colDSFields = colDSFields_;
  dialog.colTabIndex = colTabIndex_;
  dialog.colDSIndex = colDSIndex_;
  dialog.colTabLabels = colTabLabels_;
  dialog.colDSLabels = colDSLabels_;
  dialog.ShowForm(appTavlo);
}

// Copies pointers, not contents, so a collection the dialog replaced is picked up too. nItem
// travels only this way: StartForm does not pass it in.
void CTabOrder::ReadForm() {
  const auto& dialog = *dialog_;
  colTabFields_ = dialog.colTabFields;
  colDSFields_ = dialog.colDSFields;
  colTabIndex_ = dialog.colTabIndex;
  colDSIndex_ = dialog.colDSIndex;
  colTabLabels_ = dialog.colTabLabels;
  colDSLabels_ = dialog.colDSLabels;
  nItem_ = dialog.nItem;
}

void CTabOrder::BuildDispatchTable(ole::DispatchTable<CTabOrder>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  using List = const ole::CollectionPtr& (CTabOrder::*)() const;
  using SetList = void (CTabOrder::*)(ole::CollectionPtr);
  // Ids follow the order of registration: nItem gets 0x60030000, the lists 0x60030001 to
  // 0x60030006, StartForm 0x60030007 and ReadForm 0x60030008. Inserting or moving an entry
  // renumbers those after it and breaks clients bound to the ids.
  ole::DispId slot = kFirstSlot;
  t.Property(
      "nItem", [](CTabOrder& o, Args) { return Variant(o.nItem()); },
      [](CTabOrder& o, Args, const Variant& v) { o.nItem(v.ToInt16()); }, slot++);
  // Takes slot by reference to continue the numbering. The accessors it stores are captured by
  // value, since they are used after this function has returned. An object that is no Collection
  // sets the list to null.
  const auto list = [&t, &slot](std::string name, List get, SetList set) {
    t.Property(
        std::move(name), [get](CTabOrder& o, Args) { return Variant(ole::DispatchPtr((o.*get)())); },
        [set](CTabOrder& o, Args, const Variant& v) {
          (o.*set)(std::dynamic_pointer_cast<ole::Collection>(v.ToObject()));
        },
        slot++);
  };
  // The same name is given twice; the parameter types List and SetList select the getter and the
  // setter overload.
  list("colTabFields", &CTabOrder::colTabFields, &CTabOrder::colTabFields);
  list("colDSFields", &CTabOrder::colDSFields, &CTabOrder::colDSFields);
  list("colTabIndex", &CTabOrder::colTabIndex, &CTabOrder::colTabIndex);
  list("colDSIndex", &CTabOrder::colDSIndex, &CTabOrder::colDSIndex);
  list("colTabLabels", &CTabOrder::colTabLabels, &CTabOrder::colTabLabels);
  list("colDSLabels", &CTabOrder::colDSLabels, &CTabOrder::colDSLabels);
  t.Method(
      "StartForm",
      [](CTabOrder& o, Args a) {
        ole::RequireArgs(a, 1);
        o.StartForm(std::dynamic_pointer_cast<tavlo::TavloApplication>(a[0].ToObject()));
        return Variant();
      },
      slot++);
  t.Method(
      "ReadForm",
      [](CTabOrder& o, Args) {
        o.ReadForm();
        return Variant();
      },
      slot++);
}

}  // namespace formbay
