// LibraryDialogFactory: the factory of the library's own classes, the one
// the library object puts into its context. It stands above every
// subsystem it makes objects of; the factory itself (Common/DialogFactory.h)
// only declares them.
#pragma once

#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

// Each object it makes is handed the context.
DialogFactory LibraryDialogFactory(const DialogsContextRef& context);

}  // namespace formbay
