// CSheetry: the main object of the drawings library and its command client
// (groups Drawings and Public). The system core creates it by its ProgID and
// calls Initialize with the command handler, the shared services and the
// database object.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandNotify.h"
#include "CorvaDLL/ICoreLibrary.h"

namespace sheetry {

inline constexpr const char* kSheetryClassId = "{BF9D3A61-3FA8-11D3-A288-0060089651A8}";

class CSheetry : public ole::Dispatchable<CSheetry>, public corva::ICoreLibrary, public corva::ICommandNotify {
 public:
  // Keeps the three objects and registers for the groups Drawings and Public.
  void Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                  const std::shared_ptr<corva::CProcessGlobals>& globals,
                  const ole::DispatchPtr& database) override;

  std::string ClassName() const override { return "CSheetry"; }
  std::string TypeName() const override { return "CSheetry"; }
  static void BuildDispatchTable(ole::DispatchTable<CSheetry>& t);

 private:
  std::shared_ptr<corva::CCommandHandler> commandHandler_;
  std::shared_ptr<corva::CProcessGlobals> globals_;
  ole::DispatchPtr database_;
};

}  // namespace sheetry
