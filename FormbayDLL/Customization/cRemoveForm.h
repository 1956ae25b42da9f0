// cRemoveForm: the Remove Document dialog: removes the chosen documents from the project.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

namespace formbay {

class cRemoveForm {
 public:
  virtual ~cRemoveForm();
  virtual void ShowForm();
};

}  // namespace formbay
