#include "FormbayDLL/Commands/CSubTables.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CSubTables::~CSubTables() = default;

void CSubTables::ShowDialog(bool) { RaiseNotBuilt("CSubTables"); }

}  // namespace formbay
