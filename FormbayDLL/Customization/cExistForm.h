// cExistForm: the Customize Existing Form dialog: the user picks an existing form of a
// document type and it is opened for customizing, or, with ChooseDSOnly,
// only its name is kept in DSName (empty when cancelled).
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <cstdint>
#include <string>

namespace formbay {

class cExistForm {
 public:
  virtual ~cExistForm();
  const std::string& Title() const { return title_; }
  void SetTitle(std::string value) { title_ = std::move(value); }
  std::int32_t DocumentType() const {
    return documentType_;
  }  // 2 datasheet, 3 list, 4 sheet format
  void SetDocumentType(std::int32_t value) { documentType_ = value; }
  bool ChooseDSOnly() const { return chooseDSOnly_; }
  void SetChooseDSOnly(bool value) { chooseDSOnly_ = value; }
  const std::string& DSName() const {
    return dSName_;
  }  // the chosen datasheet; empty when cancelled
  void SetDSName(std::string value) { dSName_ = std::move(value); }

  virtual void ShowForm();

 private:
  std::string title_;
  std::int32_t documentType_ = 2;
  bool chooseDSOnly_ = false;
  std::string dSName_;
};

}  // namespace formbay
