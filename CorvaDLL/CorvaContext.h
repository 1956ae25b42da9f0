// CorvaContext: the library-wide state of the system core, one set per
// system object. CCorva makes it and owns it; it hands it to the command
// handler, the shared services (and through them the window registry, its
// document windows and the user options) and the event sink, which hold it
// weakly and reach through it the host, each other, the project and the
// libraries the system object made. CCorva fills it as it builds the system
// and empties it, in its fixed order, when it ends.
//
// A reference that is not set (before the system object set it, after its
// end) raises "object variable not set" (91) when it is used (Require,
// Host), so a late call fails as any other failure. An object kept past its
// system object finds an empty context in its place (ContextOf), never the
// state of another system in the same process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dictionary.h"
#include "Automation/Dispatch.h"
#include "ICoreProject.h"

namespace tavlo {
class TavloApplication;
}

namespace corva {

class CCommandHandler;
class CProcessGlobals;
class CEventSink;

class CorvaContext {
 public:
  CorvaContext();
  ~CorvaContext();
  CorvaContext(const CorvaContext&) = delete;
  CorvaContext& operator=(const CorvaContext&) = delete;

  // The attached host; raises "object variable not set" (91) when none is.
  tavlo::TavloApplication& Host() const;

  std::shared_ptr<tavlo::TavloApplication> TavloApp;  // the host (host attach)
  // The host's window handle, remembered when the host was attached; 0 for none.
  std::int16_t HostWindowHandle = 0;
  std::shared_ptr<CCommandHandler> CommandHandler;
  std::shared_ptr<CProcessGlobals> Globals;
  ole::DispatchPtr Database;  // CLedgery
  ICoreProjectPtr Project;    // cProject, as CLedgery.Project gives it
  ole::DispatchPtr Drawings;  // CSheetry
  ole::DispatchPtr Dialogs;   // CFormbay
  ole::DispatchPtr Menu;      // CProcessMenu
  ole::DispatchPtr Explorer;  // CProcessExplorer
  ole::DispatchPtr DSNav;     // CProcessDSNav
  std::shared_ptr<CEventSink> EventSink;
  // The host scopes the solution opened whose end the host has not reported:
  // "K" + scope id -> scope id, in the order they were opened. Made by the
  // command handler.
  std::shared_ptr<ole::Dictionary> OpenScopes;

  // The last shape data string the window analysis found a type in, and
  // that type. A drop has one string analysed twice in a row (the window's
  // selection, then the shapes the drop placed, in another window object),
  // and the type depends on the string alone.
  struct ShapeTypeMemo {
    std::string data3;
    std::int16_t type = 0;  // 0: none remembered
  };
  ShapeTypeMemo LastShapeType;
};

using CorvaContextPtr = std::shared_ptr<CorvaContext>;
using CorvaContextRef = std::weak_ptr<CorvaContext>;

// The context an object holds. Once the system object let it go (or for an
// object made without one) an empty context stands in for it: each of its
// references is unset and raises 91 when it is required.
const CorvaContext& ContextOf(const CorvaContextRef& context);

}  // namespace corva
