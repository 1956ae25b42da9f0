/*
 * Passes a control's change event to the navigator while one is connected; a call without the
 * method flag raises member-not-found, and other events return an empty variant.
 */
#include "Panely/Navigator/CControlEventSink.h"

#include "Automation/AutomationError.h"
#include "Forms/Hosted/HostedControl.h"
#include "Panely/Navigator/INavigatorInput.h"

namespace panely {

ole::Variant CControlEventSink::Invoke(ole::DispId id, std::uint16_t kind,
                                       std::span<ole::Variant>) {
  if ((kind & ole::kMethod) == 0) ole::Raise(ole::hr::kMemberNotFound, "CControlEventSink");
  if (id == forms::kHostedChangeEvent && navigator_) navigator_->GuardedFieldChanged(kind_);
  return ole::Variant();
}

}  // namespace panely
