// SendingCmdNotify: the notification object of a component that sends
// commands (the Project Explorer, the Datasheet Navigator), which is the
// command data it hands them: an empty comparison id and the value last
// given to DataVariant. Until the component's own part acts on commands and
// context changes, each command is taken as handled and changes nothing.
#pragma once

#include <string>

#include "Panely/Frame/PanelyCmdNotify.h"

namespace panely {

class SendingCmdNotify : public PanelyCmdNotify {
 public:
  using PanelyCmdNotify::PanelyCmdNotify;

  void ContextChanged(std::int32_t) override {}
  bool Execute(std::int32_t, const corva::ICommandDataPtr&, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override {
    return true;
  }

  std::string ComparisonID() const override { return {}; }
  ole::Variant DataVariant() const override { return value_; }
  void SetDataVariant(ole::Variant value) override { value_ = std::move(value); }

 private:
  ole::Variant value_;  // given to DataVariant last
};

}  // namespace panely
