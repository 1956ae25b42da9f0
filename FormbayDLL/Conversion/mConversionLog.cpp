/*
 * Formats a caught failure as text and returns it; nothing is written or shown here.
 */
#include "FormbayDLL/Conversion/mConversionLog.h"

#include "Automation/AutomationError.h"
#include "FormbayDLL/Common/mDialogGlobals.h"

namespace formbay {

std::string ErrorDetails(std::string_view where, const std::exception& error) {
  // Null for an exception that is no AutomationError, which is then reported with number 0 and an
  // empty source.
  const auto* automation = dynamic_cast<const ole::AutomationError*>(&error);
  std::string details(where);
  details += "\r\nErr.Number = " + std::to_string(automation ? automation->Number() : 0);
  details += "\r\nErr.Source = " + (automation ? automation->Source() : std::string());
  details += "\r\nErr.Description = " + DescriptionOf(error);
  return details;
}

}  // namespace formbay
