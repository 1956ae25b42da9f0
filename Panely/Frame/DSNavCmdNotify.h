// DSNavCmdNotify: the Datasheet Navigator's command client, for the
// Datasheet and Global groups, and the command data the navigator sends; a
// DataVariant set by reference succeeds and keeps nothing.
#pragma once

#include <memory>

#include "Panely/Frame/SendingCmdNotify.h"

namespace panely {

class CProcessDSNav;

class DSNavCmdNotify : public SendingCmdNotify {
 public:
  explicit DSNavCmdNotify(std::weak_ptr<CProcessDSNav> owner)
      : SendingCmdNotify("DSNavCmdNotify", "CProcessDSNav"), owner_(std::move(owner)) {}

  void SetDataVariantByRef(const ole::Variant&) override {}

 private:
  std::weak_ptr<CProcessDSNav> owner_;  // holds no count on the component
};

}  // namespace panely
