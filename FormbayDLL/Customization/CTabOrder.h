// CTabOrder: the public class that carries the six lists of a tab-order
// command between the command and the Set Tab Order dialog, and owns that
// dialog: made with the object (its window a child of the host's main
// window), shown by StartForm, read back by ReadForm and unloaded when the
// object goes. The lists are shared by reference: the dialog changes them
// in place.
//
// The "Tab" lists describe the fields with a tab stop, in tab order, the
// "DS" lists the others; position k of the three lists of one side is one
// field (its label, field name and field shape ID as text).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Automation/Collection.h"
#include "Automation/Dispatch.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloApplication;
}

namespace formbay {

class dlgCustDSTabOrder;

class CTabOrder : public ole::Dispatchable<CTabOrder> {
 public:
  static constexpr std::string_view kClassId = "{DBF78EE8-1293-11D3-B2DC-00C04F621FA9}";
  // The default interface, _CTabOrder.
  static constexpr std::string_view kInterfaceId = "{BF9D3B2C-3FA8-11D3-A288-0060089651A8}";
  static constexpr std::string_view kProgId = "TavloKS6Dialogs.CTabOrder";

  // Made by the Set Tab Order command with the library's context, whose host
  // window the dialog is made a child of; made by its ProgID it has none.
  explicit CTabOrder(DialogsContextRef context = {});
  ~CTabOrder() override;
  CTabOrder(const CTabOrder&) = delete;
  CTabOrder& operator=(const CTabOrder&) = delete;

  // The shape ID of the entry last picked in the tab-stop list; 0 until one is picked.
  std::int16_t nItem() const { return nItem_; }
  void nItem(std::int16_t item) { nItem_ = item; }
  const ole::CollectionPtr& colTabFields() const { return colTabFields_; }
  void colTabFields(ole::CollectionPtr list) { colTabFields_ = std::move(list); }
  const ole::CollectionPtr& colDSFields() const { return colDSFields_; }
  void colDSFields(ole::CollectionPtr list) { colDSFields_ = std::move(list); }
  const ole::CollectionPtr& colTabIndex() const { return colTabIndex_; }
  void colTabIndex(ole::CollectionPtr list) { colTabIndex_ = std::move(list); }
  const ole::CollectionPtr& colDSIndex() const { return colDSIndex_; }
  void colDSIndex(ole::CollectionPtr list) { colDSIndex_ = std::move(list); }
  const ole::CollectionPtr& colTabLabels() const { return colTabLabels_; }
  void colTabLabels(ole::CollectionPtr list) { colTabLabels_ = std::move(list); }
  const ole::CollectionPtr& colDSLabels() const { return colDSLabels_; }
  void colDSLabels(ole::CollectionPtr list) { colDSLabels_ = std::move(list); }

  // Fills the dialog's two lists from the labels, hands it the six lists and
  // shows it (modeless).
  void StartForm(const std::shared_ptr<tavlo::TavloApplication>& appTavlo);
  // Takes the six lists and nItem back from the dialog.
  void ReadForm();

  // The dialog, for the library and its tests.
  const std::shared_ptr<dlgCustDSTabOrder>& Dialog() const { return dialog_; }

  std::string TypeName() const override { return "CTabOrder"; }
  static void BuildDispatchTable(ole::DispatchTable<CTabOrder>& t);

 private:
  std::int16_t nItem_ = 0;
  ole::CollectionPtr colTabFields_;
  ole::CollectionPtr colDSFields_;
  ole::CollectionPtr colTabIndex_;
  ole::CollectionPtr colDSIndex_;
  ole::CollectionPtr colTabLabels_;
  ole::CollectionPtr colDSLabels_;
  std::shared_ptr<dlgCustDSTabOrder> dialog_;
};

}  // namespace formbay
