#include "FormbayDLL/Wizard/CConversionWizard.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CConversionWizard::~CConversionWizard() = default;

void CConversionWizard::StartWizard(std::int16_t) { RaiseNotBuilt("CConversionWizard"); }

}  // namespace formbay
