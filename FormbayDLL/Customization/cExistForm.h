// cExistForm: the Customize Existing Form command: the user picks one of the
// project's datasheet forms (by category), list forms or sheet formats and
// it is opened for changing; a datasheet form opens with the field-shape
// stencil beside it. With ChooseDSOnly the dialog only picks a datasheet,
// kept in DSName (empty when cancelled), and opens nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include "FormbayDLL/Common/DialogsPart.h"

#include "FormbayDLL/Customization/IExistFormDriver.h"

namespace formbay {

class dlgCustExistForm;

class cExistForm : public DialogsPart, public IExistFormDriver {
 public:
  explicit cExistForm(DialogsContextRef context);
  virtual ~cExistForm();
  bool ChooseDSOnly() const override { return chooseDSOnly_; }
  void SetChooseDSOnly(bool value) { chooseDSOnly_ = value; }
  const std::string& DSName() const { return dSName_; }  // the chosen datasheet; empty when cancelled
  void SetDSName(std::string value) override { dSName_ = std::move(value); }
  std::int32_t DocumentType() const { return documentType_; }  // 2 datasheet, 3 list, 4 sheet format
  void SetDocumentType(std::int32_t value) { documentType_ = value; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string value) { title_ = std::move(value); }

  // Prepares the dialog and shows it modally; returns once it is hidden.
  virtual void ShowForm();
  // Caption, layout, category selection and name list.
  void UpdateForm();
  // Refills the name list for the chosen category.
  void UpdateCategory() override;
  // Opens the chosen form document.
  void OpenForm() override;

 private:
  // The form list: the documents of the kind, for datasheets only those of the chosen category.
  void FillForms();
  void ShowLoadError(const std::exception& e) const;

  bool chooseDSOnly_ = false;
  std::string dSName_;
  std::int32_t documentType_ = 2;
  std::string title_;
  bool byCategory_ = true;
  std::shared_ptr<dlgCustExistForm> dialog_;
};

}  // namespace formbay
