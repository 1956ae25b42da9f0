// ICreateListDriver: what the New List dialog (dlgCreateList) hands its OK
// to, so the dialog needs no more of the list builder than this.
#pragma once

namespace formbay {

class dlgCreateList;

class ICreateListDriver {
 public:
  // Builds the list form from the dialog's choice; false keeps the dialog open.
  virtual bool AcceptList(dlgCreateList& dialog) = 0;

 protected:
  ~ICreateListDriver() = default;
};

}  // namespace formbay
