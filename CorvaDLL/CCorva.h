// CCorva: the system object ("TavloKS6System.CCorva"). Making it connects the
// core to the host and builds the system's permanent objects: the command
// handler, the shared services, and the main objects of the database,
// drawings and dialogs libraries. StartSolution opens or creates the project
// through a command and, on success, brings up the user-interface library,
// the host event sink and the window tracking. Releasing the last reference
// releases everything in a fixed order. The object holds its system's state
// in one context (CorvaContext.h), which it makes and owns and hands to the
// command handler, the shared services and the event sink it makes; two
// system objects in one process keep separate state.
//
// Over the dispatch interface: StartSolution 0x60030001 (also by name),
// GetCommandHandler 0x60030002.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "CCommandHandler.h"
#include "CorvaContext.h"

namespace corva {

inline constexpr const char* kCorvaProgId = "TavloKS6System.CCorva";
inline constexpr const char* kCorvaClassId = "{BF9D39C1-3FA8-11D3-A288-0060089651A8}";

class CCorva : public ole::Dispatchable<CCorva> {
 public:
  // Builds the system; a failure is shown to the user (message 1305) and
  // ends the construction at that step, never reaching the creator.
  CCorva();
  // Releases the system in a fixed order; each step is attempted even after a failure.
  ~CCorva() override;
  CCorva(const CCorva&) = delete;
  CCorva& operator=(const CCorva&) = delete;

  // Opens ("OPEN") or creates ("NEW") the project of startupFile; true when
  // the project is open and the solution runs.
  [[nodiscard]] bool StartSolution(const std::string& startupMethod, const std::string& startupFile);
  CCommandHandlerPtr GetCommandHandler() const;
  // The system's context, for the system's own checks; it lives as long as this object.
  const CorvaContext& Context() const { return *context_; }
  CorvaContextRef ContextRef() const { return context_; }

  std::string TypeName() const override { return "CCorva"; }
  static void BuildDispatchTable(ole::DispatchTable<CCorva>& t);

 private:
  CorvaContextPtr context_;
};

// Registers the core's creatable classes with the class registry.
void RegisterCorvaClasses();

}  // namespace corva

namespace ole {
class ClassRegistry;
}
extern "C" void CorvaRegisterClasses(ole::ClassRegistry& registry);
