// ICtrlListOwner: what the List of Values dialog (dlgCustDSCtrlList) hands
// its entries to on OK, so the dialog needs no more of its owner than this.
#pragma once

#include <string>
#include <vector>

namespace formbay {

class ICtrlListOwner {
 public:
  // Joins the entries into the field's value list.
  virtual void BuildCtrlList(const std::vector<std::string>& entries) = 0;

 protected:
  ~ICtrlListOwner() = default;
};

}  // namespace formbay
