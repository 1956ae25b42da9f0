// IDSNavCmdOwner: what the Datasheet Navigator's command client asks of the
// component it serves: the context changes and commands to act on. The
// navigator's component implements it, so its client need not know the
// component.
#pragma once

#include <cstdint>

#include "CorvaDLL/ICommandData.h"

namespace panely {

class IDSNavCmdOwner {
 public:
  // The command client's work, failures reported in the component's box.
  virtual void OnContextChanged(std::int32_t areas) = 0;
  virtual bool ExecuteCommand(std::int32_t cmdNum, const corva::ICommandDataPtr& data) = 0;

 protected:
  ~IDSNavCmdOwner() = default;
};

}  // namespace panely
