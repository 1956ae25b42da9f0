// dlgGenerateList: the Generate List dialog: the list form, which components
// to list (the selected shapes, the page shown, the active document or the
// whole project), the output (a drawing made from the list form, a workbook
// or a text file), its file name and whether to show the result. OK hands
// over to a CList, which reads the controls while the dialog is loaded; the
// dialog closes when the file name is not empty.
//
// The choices of the last generation are offered again (library-wide); the
// spreadsheet application is attached to or started when the dialog loads,
// and the workbook output is disabled when neither works.
#pragma once

#include <string>

#include "FormbayDLL/Lists/IGenerateListForm.h"
#include "Forms/Core/Form.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class dlgGenerateList : public forms::Form, public DialogsPart, public IGenerateListForm {
 public:
  explicit dlgGenerateList(DialogsContextRef context)
      : Form("dlgGenerateList"), DialogsPart(std::move(context)) {}
  // Shows the form modally.
  virtual void ShowModal();

  // The chosen scope: the index of the chosen "Include in List" option (0 to 3).
  int Scope() override;
  Output ChosenOutput() override;
  forms::Form& Controls() override { return *this; }
  std::string OutputFileName(const std::string& typed) override {
    return RewrittenName(*this, typed, ChosenOutput());
  }
  // The output file name of a typed one for an output: its folder (the
  // project folder when it has none), its base name and the output's
  // extension; an empty name stays empty.
  static std::string RewrittenName(const DialogsPart& part, const std::string& typed, Output output);
  // The file name box rewritten for the chosen output.
  void RewriteFilename();

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  void SetUpScope();
  void AttachSpreadsheet();
  void cmdBrowse_Click();
  void cmdOK_Click();
};

}  // namespace formbay
