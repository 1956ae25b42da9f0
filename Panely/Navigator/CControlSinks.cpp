/*
 * Connects event sinks to controls and disconnects them again, with one slot for the unit list and
 * one for the other kinds. The control kind selects the event interface, through which the
 * control's connection point is found both when advising and when unadvising. Sinks hold a plain
 * pointer to the navigator, so a slot's sink is disconnected before the slot lets go of it.
 */
#include "Panely/Navigator/CControlSinks.h"

#include <exception>

#include "Automation/ConnectionPoint.h"
#include "Forms/Hosted/FormsCheckBox.h"
#include "Forms/Hosted/FormsComboBox.h"
#include "Forms/Hosted/FormsTextBox.h"
#include "Panely/Navigator/CControlEventSink.h"

namespace panely {
namespace {

// The event interface of a kind of control; empty for another kind.
std::string_view EventInterfaceOf(std::int16_t kind) {
  switch (kind) {
    case kControlTextBox:
      return forms::FormsTextBox::kEventsId;
    case kControlValueList:
    case kControlUnitList:
      return forms::FormsComboBox::kEventsId;
    case kControlCheckBox:
      return forms::FormsCheckBox::kEventsId;
    default:
      return {};
  }
}

ole::ConnectionPoint* PointOf(const ole::DispatchPtr& control, std::string_view interfaceId) {
  auto* container = dynamic_cast<ole::IConnectionPointContainer*>(control.get());
  return container ? container->FindConnectionPoint(interfaceId) : nullptr;
}

}  // namespace

// Does not unadvise: a control may still hold its sink, which then ignores later events.
CControlSinks::~CControlSinks() {
  for (SinkSlot* slot : {&valueSlot_, &unitSlot_})
    if (slot->sink) slot->sink->Disconnect();
}

bool CControlSinks::AdviseControl(std::int16_t kind, const ole::DispatchPtr& control) {
  const std::string_view interfaceId = EventInterfaceOf(kind);
  if (interfaceId.empty() || !control) return false;
  SinkSlot& slot = kind == kControlUnitList ? unitSlot_ : valueSlot_;
  if (slot.sink) slot.sink->Disconnect();
  // Emptied before the attempt, so a missing connection point or a refused sink leaves no stale
  // control or cookie behind.
  slot = SinkSlot{};
  ole::ConnectionPoint* point = PointOf(control, interfaceId);
  if (!point) return false;
  auto sink = CControlEventSink::Create(kind, navigator_);
  try {
    slot.cookie = point->Advise(sink);
  } catch (const std::exception&) {
    return false;
  }
  slot.control = control;
  slot.sink = std::move(sink);
  return true;
}

bool CControlSinks::UnadviseControl(SinkSlot& slot) {
  // The local reference keeps the control, and with it the connection point, alive until Unadvise
  // has run, although the slot is already empty.
  const ole::DispatchPtr control = std::move(slot.control);
  const auto sink = std::move(slot.sink);
  const std::uint32_t cookie = slot.cookie;
  slot = SinkSlot{};
  // Comes before the checks, so the sink is silent even when unadvising fails.
  if (sink) sink->Disconnect();
  if (!control || !sink) return false;
  ole::ConnectionPoint* point = PointOf(control, EventInterfaceOf(sink->Kind()));
  if (!point) return false;
  try {
    point->Unadvise(cookie);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace panely
