#include "FormbayDLL/Commands/dlgProjSettings.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

void dlgProjSettings::LaunchDialog() { RaiseNotBuilt("dlgProjSettings"); }

}  // namespace formbay
