// dlgInputBox: the library's input box, a small modal form with a prompt, a
// one-line text box holding the default text, OK and Cancel. The text typed
// is the answer; Cancel, and closing the form any other way, answer empty
// text, as confirming an empty box does.
#pragma once

#include <string>

#include "Forms/Core/Form.h"

namespace formbay {

class dlgInputBox : public forms::Form {
 public:
  dlgInputBox() : Form("dlgInputBox") {}

  // Shows the form modally with the prompt, caption and default text.
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText);

 protected:
  void Build() override;
  void Form_Load() override;

 private:
  bool cancelled_ = true;
};

}  // namespace formbay
