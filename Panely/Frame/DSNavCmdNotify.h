// DSNavCmdNotify: the Datasheet Navigator's command client and the command
// data it sends: an empty comparison id, the value last given to
// DataVariant, and a DataVariant set by reference that succeeds and keeps
// nothing. It serves the Datasheet and Global groups; the navigator itself
// acts on their commands and context changes.
#pragma once

#include <memory>

#include "Panely/Frame/PanelyCmdNotify.h"

namespace panely {

class CProcessDSNav;

class DSNavCmdNotify : public PanelyCmdNotify {
 public:
  explicit DSNavCmdNotify(std::weak_ptr<CProcessDSNav> owner)
      : PanelyCmdNotify("DSNavCmdNotify", "CProcessDSNav"), owner_(std::move(owner)) {}

  void ContextChanged(std::int32_t) override {}
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
               corva::ICommandDataPtr& undoData, corva::ICommandDataPtr& redoData) override;

  std::string ComparisonID() const override { return {}; }
  ole::Variant DataVariant() const override { return value_; }
  void SetDataVariant(ole::Variant value) override { value_ = std::move(value); }
  void SetDataVariantByRef(const ole::Variant&) override {}

 private:
  std::weak_ptr<CProcessDSNav> owner_;  // holds no count on the component
  ole::Variant value_;                  // given to DataVariant last
};

}  // namespace panely
