// CConversionWizard: the Shape Conversion and Assign Datasheets wizards.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <cstdint>

namespace formbay {

class CConversionWizard {
 public:
  virtual ~CConversionWizard();
  // Runs the wizard's pages modally: -1 Shape Conversion, 0 Assign Datasheets.
  virtual void StartWizard(std::int16_t inWizardMode);
};

}  // namespace formbay
