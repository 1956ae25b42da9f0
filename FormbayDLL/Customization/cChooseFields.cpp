#include "FormbayDLL/Customization/cChooseFields.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

cChooseFields::~cChooseFields() = default;

void cChooseFields::ShowForm() { RaiseNotBuilt("cChooseFields"); }

}  // namespace formbay
