// dlgCustRemoveDS: the Remove Document form: the type box, the category box
// (datasheets only), the documents as an extended multi-selection list, and
// OK, which asks for confirmation (Yes also deletes the files, No keeps
// them, Cancel goes back to the dialog) before its driver removes them.
#pragma once

#include <memory>
#include <string>

#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class IRemoveFormDriver;

class dlgCustRemoveDS : public forms::Form, public DialogsPart {
 public:
  explicit dlgCustRemoveDS(DialogsContextRef context)
      : Form("dlgCustRemoveDS"), DialogsPart(std::move(context)) {}

  // Keeps the driver and shows the form modally.
  void StartUp(IRemoveFormDriver* driver);

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  void LoadTexts();
  void cmbType_Click();
  void cmbCategory_Click();
  void cmdOK_Click();

  IRemoveFormDriver* driver_ = nullptr;  // the driver, which outlives the shown form
  std::string caption_;            // 8601 "Remove Document"
  std::string noSelectionText_;    // 8604
  std::string removedText_;        // 8605
  std::string deleteFilesText_;    // 8606
};

}  // namespace formbay
