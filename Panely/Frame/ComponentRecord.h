// ComponentRecord: what the library's three components (CProcessMenu,
// CProcessExplorer, CProcessDSNav) keep and how each is initialized: the
// command handler, the shared services and the database given to
// Initialize, the module instance, the window that owns their message boxes,
// and the notification object that is their command client.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "Forms/Common/WindowDefs.h"
#include "Panely/Frame/PanelyCmdNotify.h"

namespace panely {

class ComponentRecord {
 public:
  const ole::DispatchPtr& CommandHandler() const { return commandHandler_; }
  const ole::DispatchPtr& Globals() const { return globals_; }
  const ole::DispatchPtr& Database() const { return database_; }
  // The core's shared services, early bound; null when none were given.
  std::shared_ptr<corva::CProcessGlobals> ProcessGlobals() const {
    return std::dynamic_pointer_cast<corva::CProcessGlobals>(globals_);
  }
  forms::Instance Module() const { return module_; }
  forms::Hwnd OwnerWindow() const { return ownerWindow_; }
  void SetOwnerWindow(forms::Hwnd owner) { ownerWindow_ = owner; }
  const std::shared_ptr<PanelyCmdNotify>& Notify() const { return notify_; }

  // Runs a public operation's body with the handling of its failures
  // (RunReported), the boxes owned by the component's window, the failures
  // logged from `source`.
  [[nodiscard]] bool Reported(std::string_view source, const std::function<bool()>& body) const;

 protected:
  // How a component initializes.
  struct Setup {
    std::vector<std::int32_t> groups;  // registered in this order
    bool needsServices = false;        // without globals, database or module: failure, not success
    bool needsLastGroup = false;       // a failed registration of the last group: failure
  };
  // Keeps the notification object and the three objects and registers the
  // client for the groups (Initialize's steps 2 to 4); raises the general
  // failure when the outcome is failure.
  void InitializeRecord(std::shared_ptr<PanelyCmdNotify> notify,
                        const ole::DispatchPtr& commandHandler, const ole::DispatchPtr& globals,
                        const ole::DispatchPtr& database, const Setup& setup, const char* source);
  // Releases what Initialize kept: the notification object, the globals, the
  // database and the command handler, in this order. The client is not
  // unregistered: the core's handler drops its clients first.
  void ReleaseRecord();

 private:
  ole::DispatchPtr commandHandler_;
  ole::DispatchPtr globals_;
  ole::DispatchPtr database_;
  forms::Instance module_ = 0;
  forms::Hwnd ownerWindow_ = 0;  // 0 until the component has the host's main window
  std::shared_ptr<PanelyCmdNotify> notify_;
};

// Initialize as the components' dispatch tables give it: dispatch id 1, the
// command handler, the shared services and the database.
inline constexpr ole::DispId kDispIdInitialize = 1;

template <class Component>
void AddInitializeMember(ole::DispatchTable<Component>& t) {
  t.Method(
      "Initialize",
      [](Component& self, std::span<ole::Variant> a) {
        ole::RequireArgs(a, 3);
        self.Initialize(a[0].ToObject(), a[1].ToObject(), a[2].ToObject());
        return ole::Variant();
      },
      kDispIdInitialize);
}

}  // namespace panely
