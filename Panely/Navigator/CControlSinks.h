// CControlSinks: the event sinks connected to the navigator's two field
// controls, the value control and the unit control. Each slot keeps the
// control's object (which keeps its connection point), the sink, the cookie
// and whether advising succeeded. The sinks may outlive the navigator in
// their controls: they forget it when the slots go.
#pragma once

#include <cstdint>
#include <memory>

#include "Automation/Dispatch.h"

namespace panely {

class CControlEventSink;
class INavigatorInput;

class CControlSinks {
 public:
  struct SinkSlot {
    ole::DispatchPtr control;
    std::shared_ptr<CControlEventSink> sink;
    std::uint32_t cookie = 0;
    bool advised = false;
  };

  explicit CControlSinks(INavigatorInput* navigator) : navigator_(navigator) {}
  ~CControlSinks();
  CControlSinks(const CControlSinks&) = delete;
  CControlSinks& operator=(const CControlSinks&) = delete;

  // Connects a sink of the kind to the control, in the unit slot for the
  // unit list and in the value slot otherwise; false when the control has
  // no events of that kind or refuses the sink.
  [[nodiscard]] bool AdviseControl(std::int16_t kind, const ole::DispatchPtr& control);
  // Disconnects the slot's sink and empties the slot.
  bool UnadviseControl(SinkSlot& slot);

  SinkSlot& Value() { return valueSlot_; }
  SinkSlot& Unit() { return unitSlot_; }
  const SinkSlot& Value() const { return valueSlot_; }
  const SinkSlot& Unit() const { return unitSlot_; }

 private:
  INavigatorInput* navigator_;  // receives the sinks' change events
  SinkSlot valueSlot_;
  SinkSlot unitSlot_;
};

}  // namespace panely
