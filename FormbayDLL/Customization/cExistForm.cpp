#include "FormbayDLL/Customization/cExistForm.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

cExistForm::~cExistForm() = default;

void cExistForm::ShowForm() { RaiseNotBuilt("cExistForm"); }

}  // namespace formbay
