// CControlEventSink: the event sink connected to one field control over a
// datasheet page. It turns the control's change event (dispatch id 2) into
// the navigator's field change with the control's kind and accepts
// every other event without work. A failure of the field change is logged
// here and never reaches the control that raised the event.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Automation/Dispatch.h"

namespace panely {

class INavigatorInput;

// The kinds of field control a sink serves.
enum ControlKind : std::int16_t {
  kControlTextBox = 0,
  kControlValueList = 1,
  kControlCheckBox = 2,
  kControlUnitList = 3,
};

class CControlEventSink : public ole::IDispatch {
 public:
  static std::shared_ptr<CControlEventSink> Create(std::int16_t kind,
                                                   INavigatorInput* navigator) {
    return std::make_shared<CControlEventSink>(kind, navigator);
  }
  CControlEventSink(std::int16_t kind, INavigatorInput* navigator)
      : kind_(kind), navigator_(navigator) {}

  std::int16_t Kind() const { return kind_; }
  // The navigator lets go of the sink: later events do nothing.
  void Disconnect() { navigator_ = nullptr; }

  // The sink has no names to give.
  ole::DispId GetIDsOfNames(std::string_view) const override { return ole::kDispIdUnknown; }
  ole::Variant Invoke(ole::DispId id, std::uint16_t kind, std::span<ole::Variant> args) override;
  std::string TypeName() const override { return "CControlEventSink"; }

 private:
  std::int16_t kind_;               // ControlKind
  INavigatorInput* navigator_;  // null once disconnected
};

}  // namespace panely
