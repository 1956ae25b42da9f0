// CTab: the Set Tab Order command. It reads the tab order of the datasheet
// whose form document is the host's current document and opens the Set Tab
// Order dialog, then returns (the dialog is modeless). The dialog calls the
// library's current command back: OK stores the tab order, Cancel drops the
// dialog. Dropping the command drops its dialog unsaved.
#pragma once

#include <memory>
#include <string>

#include "Automation/Collection.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CTabOrder;

class CTab : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  virtual ~CTab();
  virtual void LaunchTabOrder();
  // The dialog's OK.
  virtual void SaveTabOrder();
  // The dialog's Cancel.
  virtual void CleanCancel();

  // The lists and dialog of the running command; null before the launch and
  // after OK or Cancel.
  const std::shared_ptr<CTabOrder>& TabOrder() const { return tabOrder_; }
  const std::string& DatasheetName() const { return datasheet_; }

 private:
  std::shared_ptr<CTabOrder> tabOrder_;
  ole::CollectionPtr colTabLabels_;
  ole::CollectionPtr colTabFields_;
  ole::CollectionPtr colTabIndex_;
  ole::CollectionPtr colDSLabels_;
  ole::CollectionPtr colDSFields_;
  ole::CollectionPtr colDSIndex_;
  std::string datasheet_;
};

}  // namespace formbay
