#include "FormbayDLL/Lists/dlgGenerateList.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

void dlgGenerateList::ShowModal() { RaiseNotBuilt("dlgGenerateList"); }

}  // namespace formbay
