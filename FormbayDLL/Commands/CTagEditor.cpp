#include "FormbayDLL/Commands/CTagEditor.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CTagEditor::~CTagEditor() = default;

void CTagEditor::StartTagEditor(const std::shared_ptr<tavlo::TavloShape>&, ledgery::CShapeParser&) {
  RaiseNotBuilt("CTagEditor");
}

}  // namespace formbay
