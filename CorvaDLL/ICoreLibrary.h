// ICoreLibrary: what the system core needs of the main objects of the
// drawings library (CSheetry, ProgID "TavloKS6Drawings.CSheetry") and of the
// dialogs library (CFormbay, ProgID "TavloKS6Dialogs.CFormbay"). The core
// creates each by its ProgID (ole::CreateObject), takes this interface with
// dynamic_cast and calls Initialize once during its own construction.
// Initialize registers the library's command client for its groups; errors
// reach the caller.
//
// The user-interface library's components are not reached this way: the
// core creates them by class id and calls Initialize late bound, by dispatch
// id 1 (kPanelyInitializeDispId), with the same three objects as automation
// values.
#pragma once

#include <memory>

#include "Automation/Dispatch.h"

namespace corva {

class CCommandHandler;
class CProcessGlobals;

inline constexpr const char* kDrawingsProgId = "TavloKS6Drawings.CSheetry";
inline constexpr const char* kDialogsProgId = "TavloKS6Dialogs.CFormbay";

// The user-interface library's components, created by class id.
inline constexpr const char* kProcessMenuClassId = "{0F83A3DF-F64A-11D2-AE9D-00C04F8A0CD5}";
inline constexpr const char* kProcessExplorerClassId = "{3C1329D4-F659-11D2-AE9D-00C04F8A0CD5}";
inline constexpr const char* kProcessDSNavClassId = "{3C1329D8-F659-11D2-AE9D-00C04F8A0CD5}";
inline constexpr ole::DispId kPanelyInitializeDispId = 1;

class ICoreLibrary {
 public:
  virtual ~ICoreLibrary() = default;

  // Initialize (CommandHandler, Globals, Database): database is the
  // database library's main object, which these libraries know by its own type.
  virtual void Initialize(const std::shared_ptr<CCommandHandler>& commandHandler,
                          const std::shared_ptr<CProcessGlobals>& globals,
                          const ole::DispatchPtr& database) = 0;
};

}  // namespace corva
