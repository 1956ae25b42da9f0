// IGenerateListForm: what a list generation (CList) reads of the Generate
// List dialog, so the generation needs no more of the dialog than this.
#pragma once

#include <string>

namespace forms {
class Form;
}

namespace formbay {

class IGenerateListForm {
 public:
  enum class Output { kText, kWorkbook, kDrawing };

  // The dialog's controls, read by their names.
  virtual forms::Form& Controls() = 0;
  // The chosen scope: the index of the chosen "Include in List" option (0 to 3).
  virtual int Scope() = 0;
  virtual Output ChosenOutput() = 0;
  // A typed file name rewritten for the chosen output.
  virtual std::string OutputFileName(const std::string& typed) = 0;

 protected:
  ~IGenerateListForm() = default;
};

}  // namespace formbay
