// CProcessExplorer: the Project Explorer's component: its client ExplorerCmdNotify is
// registered for the Public, Window and Global groups. Initialize fails when
// the shared services or the database are missing, or when the client cannot
// be registered for the Global group. The explorer's window comes with the
// explorer itself.
#pragma once

#include <string>

#include "Automation/Dispatch.h"
#include "Panely/Frame/ComponentRecord.h"

namespace panely {

class CProcessExplorer : public ole::Dispatchable<CProcessExplorer>, public ComponentRecord {
 public:
  ~CProcessExplorer() override { ReleaseRecord(); }

  // Raises the general failure when its set-up fails.
  void Initialize(const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                  const ole::DispatchPtr& database);

  std::string TypeName() const override { return "CProcessExplorer"; }
  static void BuildDispatchTable(ole::DispatchTable<CProcessExplorer>& t) {
    AddInitializeMember(t);
  }
};

}  // namespace panely
