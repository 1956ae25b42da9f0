// dlgCustDSTabOrder: the Set Tab Order dialog. Modeless: the user works in
// the drawing while it is open. The left list shows the fields without a
// tab stop, the right one the fields with one, in tab order; the buttons
// between them move the selected field or all of them (walking from the
// last entry, so that entries arrive at the end of the other list in
// reverse order), Move Up and Move Down reorder the right list, and picking
// a field there selects its shape alone on the host's current page. OK and
// Cancel hide the dialog and raise Accepted or Cancelled, which the tab-order
// command connects; the close box unloads it and saves nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Automation/Collection.h"
#include "Forms/Common/Event.h"
#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloApplication;
}
namespace forms {
class ListBox;
}

namespace formbay {

class dlgCustDSTabOrder : public forms::Form, public DialogsPart {
 public:
  explicit dlgCustDSTabOrder(DialogsContextRef context)
      : Form("dlgCustDSTabOrder"), DialogsPart(std::move(context)) {}

  // The lists it changes in place (see CTabOrder).
  ole::CollectionPtr colTabFields;
  ole::CollectionPtr colDSFields;
  ole::CollectionPtr colTabIndex;
  ole::CollectionPtr colDSIndex;
  ole::CollectionPtr colTabLabels;
  ole::CollectionPtr colDSLabels;
  std::int16_t nItem = 0;
  // Raised by OK and Cancel once the dialog is hidden.
  forms::Event<> Accepted;
  forms::Event<> Cancelled;

  // Keeps the host, sets the help context and shows the dialog modeless.
  void ShowForm(const std::shared_ptr<tavlo::TavloApplication>& appTavlo);

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  void cmdAddRemove_Click(std::int16_t index);
  void MoveToTabList(std::int16_t k);
  void MoveToNonTabList(std::int16_t k);
  // The labels, field names and shape IDs of one side.
  using Side = std::array<ole::CollectionPtr, 3>;
  void MoveEntry(std::int16_t k, const Side& from, const Side& to, forms::ListBox& fromBox,
                 forms::ListBox& toBox);
  void SwapWithPrevious(std::int16_t k);
  void SwapWithNext(std::int16_t k);
  void cmdMoveUp_Click();
  void cmdMoveDown_Click();
  void lstTabFields_Click();
  void btnOK_Click();
  void btnCancel_Click();

  std::weak_ptr<tavlo::TavloApplication> appTavlo_;
};

}  // namespace formbay
