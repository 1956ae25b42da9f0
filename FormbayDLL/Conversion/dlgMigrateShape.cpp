#include "FormbayDLL/Conversion/dlgMigrateShape.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

void dlgMigrateShape::ShowModeless() { RaiseNotBuilt("dlgMigrateShape"); }

}  // namespace formbay
