// CFormbay: the main object of the dialogs library and its command client
// (groups Dialogs, Datasheet, System, Window and Public). The system core
// creates it by its ProgID and calls Initialize with the command handler,
// the shared services and the database object.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreLibrary.h"

namespace formbay {

inline constexpr const char* kFormbayClassId = "{BF9D3A81-3FA8-11D3-A288-0060089651A8}";

class CFormbay : public ole::Dispatchable<CFormbay>, public corva::ICoreLibrary, public corva::ICommandNotify {
 public:
  // Keeps the three objects and registers for its five groups, in order.
  void Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                  const std::shared_ptr<corva::CProcessGlobals>& globals,
                  const ole::DispatchPtr& database) override;

  std::string ClassName() const override { return "CFormbay"; }
  std::string TypeName() const override { return "CFormbay"; }
  static void BuildDispatchTable(ole::DispatchTable<CFormbay>& t);

 private:
  std::shared_ptr<corva::CCommandHandler> commandHandler_;
  std::shared_ptr<corva::CProcessGlobals> globals_;
  ole::DispatchPtr database_;
};

}  // namespace formbay
