// NavigatorGlobals: the one record the Datasheet Navigator's parts share
// across the library: the host's application and main window (the keyboard
// hook is installed on that window's thread), the host module the record
// bars' window class is registered for, the shared services and the
// database while the navigator is started, and the keyboard hook's state.
#pragma once

#include <cstdint>
#include <memory>

#include "Automation/Dispatch.h"
#include "Forms/WindowDefs.h"

namespace tavlo {
class TavloApplication;
}

namespace panely {

class CDatasheetNavigator;

struct NavigatorGlobalsRecord {
  std::shared_ptr<tavlo::TavloApplication> application;  // CProcessGlobals.AppTavlo
  forms::Hwnd mainWindow = 0;                            // TavloApplication.MainWindowHandle
  forms::Instance hostModule = 0;                        // TavloApplication.ModuleHandle
  ole::DispatchPtr globals;                              // the shared services
  ole::DispatchPtr database;                             // CLedgery, late bound
  std::intptr_t hookHandle = 0;                          // the thread keyboard hook, 0 when none
  CDatasheetNavigator* hookedNavigator = nullptr;        // receives the hook's keys
  bool tabOn = true;                                     // copies of the navigator's key options
  bool enterOn = true;
  bool shiftDown = false;       // Shift is held
  std::int16_t enterCount = 0;  // notices of the ENTER press being held
  std::int16_t tabCount = 0;    // notices of the TAB press being held
};

NavigatorGlobalsRecord& NavigatorGlobals();

}  // namespace panely
