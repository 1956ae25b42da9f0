#include "FormbayDLL/Wizard/frm7Finish.h"

#include "Forms/Intrinsic/CommandButton.h"

namespace formbay {

void frm7Finish::BuildPage() {
  Get<forms::CommandButton>("cmdNext").Default(false);
  Get<forms::CommandButton>("cmdFinish").Enabled(true);
}

}  // namespace formbay
