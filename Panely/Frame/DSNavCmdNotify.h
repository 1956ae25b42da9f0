// DSNavCmdNotify: the Datasheet Navigator's command client, for the
// Datasheet and Global groups, and the command data the navigator sends; a
// DataVariant set by reference succeeds and keeps nothing. Its commands and
// context changes go to the navigator's component, which reports their
// failures in its error box.
#pragma once

#include <memory>

#include "Panely/Frame/IDSNavCmdOwner.h"
#include "Panely/Frame/SendingCmdNotify.h"

namespace panely {

class DSNavCmdNotify : public SendingCmdNotify {
 public:
  explicit DSNavCmdNotify(std::weak_ptr<IDSNavCmdOwner> owner)
      : SendingCmdNotify("DSNavCmdNotify", "CProcessDSNav"), owner_(std::move(owner)) {}

  void SetDataVariantByRef(const ole::Variant&) override {}

  void ContextChanged(std::int32_t areas) override;
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
               corva::ICommandDataPtr& undoData, corva::ICommandDataPtr& redoData) override;

 private:
  std::weak_ptr<IDSNavCmdOwner> owner_;  // holds no count on the component
};

}  // namespace panely
