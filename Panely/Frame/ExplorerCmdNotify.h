// ExplorerCmdNotify: the Project Explorer's command client and the command
// data it sends: an empty comparison id, and the value last given to
// DataVariant. It serves the Public, Window and Global groups; the explorer
// itself acts on their commands.
#pragma once

#include <memory>

#include "Panely/Frame/PanelyCmdNotify.h"

namespace panely {

class CProcessExplorer;

class ExplorerCmdNotify : public PanelyCmdNotify {
 public:
  explicit ExplorerCmdNotify(std::weak_ptr<CProcessExplorer> owner)
      : PanelyCmdNotify("ExplorerCmdNotify", "CProcessExplorer"), owner_(std::move(owner)) {}

  void ContextChanged(std::int32_t) override {}
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
               corva::ICommandDataPtr& undoData, corva::ICommandDataPtr& redoData) override;

  std::string ComparisonID() const override { return {}; }
  ole::Variant DataVariant() const override { return value_; }
  void SetDataVariant(ole::Variant value) override { value_ = std::move(value); }

 private:
  std::weak_ptr<CProcessExplorer> owner_;  // holds no count on the component
  ole::Variant value_;                     // given to DataVariant last
};

}  // namespace panely
