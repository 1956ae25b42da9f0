// CCreateList: the New List dialog: on OK creates the list form document and its heading
// field shapes.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

namespace formbay {

class CCreateList {
 public:
  virtual ~CCreateList();
  // Shows the dialog modally.
  virtual void DisplayForm();
};

}  // namespace formbay
