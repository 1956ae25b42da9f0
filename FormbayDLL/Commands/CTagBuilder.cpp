#include "FormbayDLL/Commands/CTagBuilder.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CTagBuilder::~CTagBuilder() = default;

void CTagBuilder::StartTagBuilder(const std::string&) { RaiseNotBuilt("CTagBuilder"); }

}  // namespace formbay
