#include "FormbayDLL/Lists/CCreateList.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CCreateList::~CCreateList() = default;

void CCreateList::DisplayForm() { RaiseNotBuilt("CCreateList"); }

}  // namespace formbay
