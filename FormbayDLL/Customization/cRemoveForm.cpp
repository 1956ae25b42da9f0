#include "FormbayDLL/Customization/cRemoveForm.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

cRemoveForm::~cRemoveForm() = default;

void cRemoveForm::ShowForm() { RaiseNotBuilt("cRemoveForm"); }

}  // namespace formbay
