// IExistFormDriver: what the Customize Existing Form dialog (dlgCustExistForm)
// asks of the one that shows it, so the dialog needs no more of its driver than this.
#pragma once

#include <string>

namespace formbay {

class IExistFormDriver {
 public:
  // The dialog only picks a datasheet, which SetDSName takes.
  virtual bool ChooseDSOnly() const = 0;
  virtual void SetDSName(std::string value) = 0;
  // Refills the name list for the chosen category.
  virtual void UpdateCategory() = 0;
  // Opens the chosen form document.
  virtual void OpenForm() = 0;

 protected:
  ~IExistFormDriver() = default;
};

}  // namespace formbay
