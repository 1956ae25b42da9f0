// cNewDoc: the New Form dialog: creates a new document of a type (1 drawing, 2
// datasheet, 4 sheet format); FormCancel tells whether the user cancelled.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <cstdint>

namespace formbay {

class cNewDoc {
 public:
  virtual ~cNewDoc();
  std::int32_t DocumentType() const { return documentType_; }
  void SetDocumentType(std::int32_t value) { documentType_ = value; }
  bool FormCancel() const { return formCancel_; }  // True when the user cancelled
  void SetFormCancel(bool value) { formCancel_ = value; }

  virtual void ShowForm();

 private:
  std::int32_t documentType_ = 1;
  bool formCancel_ = false;
};

}  // namespace formbay
