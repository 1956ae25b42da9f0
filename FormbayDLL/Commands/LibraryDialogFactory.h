// LibraryDialogFactory: the factory of the library's own classes, the one
// the library object puts into its context. It stands above every
// subsystem it makes objects of; the factory itself (Common/DialogFactory.h)
// only declares them.
#pragma once

#include "FormbayDLL/Common/DialogFactory.h"

namespace formbay {

DialogFactory LibraryDialogFactory();

}  // namespace formbay
