// IRemoveFormDriver: what the Remove Document dialog (dlgCustRemoveDS) asks
// of the one that shows it, so the dialog needs no more of its driver than this.
#pragma once

namespace formbay {

class IRemoveFormDriver {
 public:
  // Also delete the removed documents' files; the confirmation sets it.
  virtual void SetDeleteFile(bool value) = 0;
  // Takes the document type from the type box and refills the list.
  virtual void UpdateBassedOn() = 0;
  // Removes the documents selected in the dialog's list.
  virtual void RemoveForm() = 0;

 protected:
  ~IRemoveFormDriver() = default;
};

}  // namespace formbay
