// CTagEditor: the Edit Tag Number dialog of an engineering shape.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <memory>

#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloShape.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CTagEditor : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  virtual ~CTagEditor();
  virtual void StartTagEditor(const std::shared_ptr<tavlo::TavloShape>& shape,
                              ledgery::CShapeParser& parser);
};

}  // namespace formbay
