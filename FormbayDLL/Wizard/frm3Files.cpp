#include "FormbayDLL/Wizard/frm3Files.h"

#include "Forms/Intrinsic/CommandButton.h"

namespace formbay {

void frm3Files::BuildPage() { Get<forms::CommandButton>("cmdNext").Default(false); }

}  // namespace formbay
