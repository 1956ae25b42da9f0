// PanelyCmdNotify: what the three notification objects share (MenuCmdNotify,
// ExplorerCmdNotify, DSNavCmdNotify). Each is its component's command client
// and the command data of the commands the component sends. It holds the
// client's name from its making on; ClassName answers no text, as the
// library's clients always have. Undo and redo do nothing and succeed. The
// members of command data answer the not-implemented error unless a class
// implements them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/ICommandNotify.h"

namespace panely {

class PanelyCmdNotify : public corva::ICommandData, public corva::ICommandNotify {
 public:
  PanelyCmdNotify(std::string typeName, std::string clientName)
      : typeName_(std::move(typeName)), clientName_(std::move(clientName)) {}

  // "CProcessMenu", "CProcessExplorer" or "CProcessDSNav".
  const std::string& ClientName() const { return clientName_; }

  bool ExecuteUndoRedo(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                       std::int32_t doState) override;
  std::string ClassName() const override { return {}; }

  std::string ComparisonID() const override { NotImplemented("ComparisonID"); }
  void SetComparisonID(std::string) override { NotImplemented("ComparisonID"); }
  ole::DispatchPtr DataObject() const override { NotImplemented("DataObject"); }
  void SetDataObject(ole::DispatchPtr) override { NotImplemented("DataObject"); }
  ole::Variant DataVariant() const override { NotImplemented("DataVariant"); }
  void SetDataVariant(ole::Variant) override { NotImplemented("DataVariant"); }
  // DataVariant set by reference (an object put by reference over the
  // dispatch interface), which a class may treat apart from a let.
  virtual void SetDataVariantByRef(const ole::Variant&) { NotImplemented("DataVariant"); }

  ole::Variant Invoke(ole::DispId id, std::uint16_t kind, std::span<ole::Variant> args) override;
  std::string TypeName() const override { return typeName_; }

 protected:
  [[noreturn]] void NotImplemented(const char* member) const;

 private:
  std::string typeName_;    // the class: "MenuCmdNotify" ...
  std::string clientName_;  // the component it serves
};

}  // namespace panely
