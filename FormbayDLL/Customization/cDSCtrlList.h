// cDSCtrlList: the value list of a drop-down field edited in the dialog
// " List of Values" (dlgCustDSCtrlList). It turns the field record's value
// list (the entries separated by the list delimiter, character 3, nothing
// after the last) into the dialog's entries and, on OK, writes the entries
// back into the record at once. One object per opening.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

#include "FormbayDLL/Customization/ICtrlListOwner.h"

namespace ledgery {
class cFieldInfo;
}

namespace formbay {

class dlgCustDSCtrlList;

class cDSCtrlList : public DialogsPart, public ICtrlListOwner {
 public:
  using DialogsPart::DialogsPart;
  using Entries = std::vector<std::string>;

  // Edits the value list of the record; returns when the dialog is closed.
  void ShowForm(const std::shared_ptr<ledgery::cFieldInfo>& fieldInfo);
  // The entries confirmed with OK; none after Cancel (or before ShowForm).
  const std::optional<Entries>& colControlList() const { return colControlList_; }

  // The entries of a value list: every piece before a delimiter, empty ones
  // too; the rest after the last delimiter only when it is not empty.
  static Entries ParseCtrlList(const DialogsPart& part, std::string_view list);
  // Joins the entries with the delimiter into the record's value list.
  void BuildCtrlList(const Entries& entries) override;

 private:
  void InitialiseForm();

  std::shared_ptr<ledgery::cFieldInfo> m_objFieldInfo;
  std::optional<Entries> colControlList_;
  std::shared_ptr<dlgCustDSCtrlList> form_;
};

}  // namespace formbay
