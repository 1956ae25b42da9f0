// dlgCustDSCtrlList: the dialog " List of Values" of a drop-down field: a
// value typed and added (commas become full stops; an entry already there,
// compared exactly, is not added twice), the selected entry removed, OK
// handing all entries to its cDSCtrlList, Cancel leaving everything as it
// was. Every text is accepted, the empty one too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class ICtrlListOwner;

class dlgCustDSCtrlList : public forms::Form, public DialogsPart {
 public:
  explicit dlgCustDSCtrlList(DialogsContextRef context)
      : Form("dlgCustDSCtrlList"), DialogsPart(std::move(context)) {}

  // Keeps the owner, sets the help topic and shows the dialog modally.
  void ShowForm(ICtrlListOwner& owner);
  // The entries confirmed with OK, in their order; none after Cancel.
  const std::optional<std::vector<std::string>>& colList() const { return colList_; }

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  void cmdAdd_Click();
  void cmdRemove_Click();
  void cmdOK_Click();

  ICtrlListOwner* owner_ = nullptr;
  std::optional<std::vector<std::string>> colList_;
};

}  // namespace formbay
