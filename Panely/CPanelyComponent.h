// CPanelyComponent: what the three user-interface components share. The core
// creates each by its class id and calls Initialize late bound, by dispatch
// id 1, with the command handler, the shared services and the database as
// automation objects; the component makes its notification object and
// registers it with the command handler by member name, for its groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "CmdNotify.h"

namespace panely {

class CPanelyComponent : public ole::Dispatchable<CPanelyComponent> {
 public:
  CPanelyComponent(std::string className, std::vector<std::int32_t> groups)
      : className_(std::move(className)), groups_(std::move(groups)) {}

  void Initialize(const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                  const ole::DispatchPtr& database);
  const std::shared_ptr<CmdNotify>& Notify() const { return notify_; }

  std::string TypeName() const override { return className_; }
  static void BuildDispatchTable(ole::DispatchTable<CPanelyComponent>& t);

 private:
  std::string className_;
  std::vector<std::int32_t> groups_;  // in the order of registration
  ole::DispatchPtr commandHandler_;
  ole::DispatchPtr globals_;
  ole::DispatchPtr database_;
  std::shared_ptr<CmdNotify> notify_;
};

}  // namespace panely
