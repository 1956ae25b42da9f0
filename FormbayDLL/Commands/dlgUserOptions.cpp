#include "FormbayDLL/Commands/dlgUserOptions.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

void dlgUserOptions::LaunchDialog() { RaiseNotBuilt("dlgUserOptions"); }

}  // namespace formbay
