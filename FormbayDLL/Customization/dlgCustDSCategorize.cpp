#include "FormbayDLL/Customization/dlgCustDSCategorize.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

void dlgCustDSCategorize::ShowDialog(bool) { RaiseNotBuilt("dlgCustDSCategorize"); }

}  // namespace formbay
