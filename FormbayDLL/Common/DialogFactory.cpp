/*
 * Turns a class name into the not-implemented error raised for it, so control does not return to
 * the caller.
 */
#include "FormbayDLL/Common/DialogFactory.h"

#include <string>

#include "Automation/AutomationError.h"

namespace formbay {

void RaiseNotBuilt(std::string_view className) {
  ole::Raise(ole::hr::kNotImpl, "formbay::" + std::string(className),
             std::string(className) + " is not built yet.");
}

}  // namespace formbay
