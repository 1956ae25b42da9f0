// INewFormDriver: what the New Form dialog (dlgCustNewForm) asks of the one
// that shows it, so the dialog needs no more of its driver than this.
#pragma once

namespace formbay {

class INewFormDriver {
 public:
  // True until a document was made.
  virtual void SetFormCancel(bool value) = 0;
  // The dialog's OK: checks the values and makes the document; false keeps the dialog open.
  virtual bool AcceptName() = 0;

 protected:
  ~INewFormDriver() = default;
};

}  // namespace formbay
