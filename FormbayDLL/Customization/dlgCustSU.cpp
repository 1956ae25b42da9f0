#include "FormbayDLL/Customization/dlgCustSU.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

void dlgCustSU::ShowModal() { RaiseNotBuilt("dlgCustSU"); }

}  // namespace formbay
