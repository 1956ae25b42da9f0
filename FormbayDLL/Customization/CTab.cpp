#include "FormbayDLL/Customization/CTab.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CTab::~CTab() = default;

void CTab::LaunchTabOrder() { RaiseNotBuilt("CTab"); }
void CTab::SaveTabOrder() { RaiseNotBuilt("CTab"); }
void CTab::CleanCancel() { RaiseNotBuilt("CTab"); }

}  // namespace formbay
