#include "FormbayDLL/Customization/cNewDoc.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

cNewDoc::~cNewDoc() = default;

void cNewDoc::ShowForm() { RaiseNotBuilt("cNewDoc"); }

}  // namespace formbay
