// NavigatorContext: what the Datasheet Navigator's parts share, one set per
// navigator component, which owns it and hands it to the record bars'
// manager and the navigator core: the host's application and main window
// (the keyboard hook is installed on that window's thread), the host module
// the record bars' window class is registered for, the shared services and
// the database while the navigator is started, and the keyboard hook.
#pragma once

#include <cstdint>
#include <memory>

#include "Automation/Dispatch.h"
#include "Forms/Common/WindowDefs.h"
#include "Panely/Navigator/CNavigatorKeyboardHook.h"

namespace tavlo {
class TavloApplication;
}

namespace panely {

struct NavigatorContext {
  std::shared_ptr<tavlo::TavloApplication> application;  // CProcessGlobals.AppTavlo
  forms::Hwnd mainWindow = 0;                            // TavloApplication.MainWindowHandle
  forms::Instance hostModule = 0;                        // TavloApplication.ModuleHandle
  ole::DispatchPtr globals;                              // the shared services
  ole::DispatchPtr database;                             // CLedgery, late bound
  CNavigatorKeyboardHook hook;

  // Removes the keyboard hook and releases the shared services and the
  // database.
  void Release();
};

}  // namespace panely
