// CProcessDSNav: the Datasheet Navigator's component: its client DSNavCmdNotify is
// registered for the Datasheet and Global groups. The navigator's bars come
// with the navigator itself.
#pragma once

#include <string>

#include "Automation/Dispatch.h"
#include "Panely/Frame/ComponentRecord.h"

namespace panely {

class CProcessDSNav : public ole::Dispatchable<CProcessDSNav>, public ComponentRecord {
 public:
  ~CProcessDSNav() override { ReleaseRecord(); }

  // Raises the general failure when its set-up fails.
  void Initialize(const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                  const ole::DispatchPtr& database);

  std::string TypeName() const override { return "CProcessDSNav"; }
  static void BuildDispatchTable(ole::DispatchTable<CProcessDSNav>& t) { AddInitializeMember(t); }
};

}  // namespace panely
